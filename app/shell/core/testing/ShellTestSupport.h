// Shared set-up of the shell tests: the test program's application, a
// temporary folder with a fresh project database made from the built default
// data, and a session whose desktop records the message boxes.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/modMain.h"
#include "shell/testing/RecordingDesktop.h"
#include "suite/ProjectServices.h"

namespace lnw::shell::test {

// The application the test program's main made (the window tests' offscreen
// QApplication), else a core application made on first use.
inline QCoreApplication& app() {
  if (QCoreApplication* made = QCoreApplication::instance()) return *made;
  static int argc = 1;
  static char name[] = "lnw_shell_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive the static data of the Qt libraries.
  static QCoreApplication* a = new QCoreApplication(argc, argv);
  return *a;
}

// Folder of the test program, where the build puts LNW50.ro.
inline QString binDir() {
  app();
  return QCoreApplication::applicationDirPath();
}

class ProjectDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    projectDb = tmp.filePath("LNW50.MDB");
    QString error;
    ASSERT_TRUE(lnw::suite::ProjectServices::CreateProjectDatabase(
        projectDb, QDir(binDir()).filePath("LNW50.ro"), &error))
        << error.toStdString();
    session.Document.DatabasePath = projectDb;
    session.Document.DefaultDataPath = QDir(binDir()).filePath("LNW50.ro");
    session.Document.Record = SystemData{};
    session.Document.Prefs = ProjectPrefs{};
    session.bRefrigChanged = false;
    session.Document.ResultsStale = false;
    session.Document.CalcError = false;
  }

  // The number of the error in the last standard error box, or 0.
  QString lastBox() const { return boxes.boxes().empty() ? QString() : boxes.boxes().back().text; }

  QTemporaryDir tmp;
  QString projectDb;
  Session session;
  testing::RecordingDesktop boxes;
  testing::ScopedDesktop scopedDesktop{session, boxes};
};

} // namespace lnw::shell::test
