// Test entry point: these tests need a real X screen with a window manager
// (run-under-openbox.sh gives them one); any other platform is a failure.
#include "../tests/MainWindowTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "These tests run on an X screen with a window manager, not on \"%s\".\n",
                 qPrintable(QGuiApplication::platformName()));
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  lnw::mainwindow::testing::ReleaseTestSession();
  return rc;
}
