// Saving over a stored project where the file system cannot exchange two
// names: the rename with the exchange flag fails with EINVAL (as on file
// systems without it), through an interposed renameat2 of this test program
// that the suite's static library binds to.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include <QDir>
#include <QTreeWidget>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool g_refuseExchange = false;
int g_exchangesRefused = 0;

} // namespace

extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                         unsigned int flags) noexcept {
  if (g_refuseExchange && (flags & RENAME_EXCHANGE) != 0) {
    ++g_exchangesRefused;
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

namespace lnw::mainwindow::testing {
namespace {

using lnw::suite::test::scalar;

TEST_F(MainWindowTest, ReplacingAProjectWithoutTheExchangeRenameKeepsItWhole) {
  frmMain& w = Open();
  Enter("uncSysCap", 21.0);
  dialogs->names.push_back(QStringLiteral("Alpha"));
  w.mnuProjectSave_Click();
  ASSERT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  const QString stored = dir.filePath(QStringLiteral("projects/Alpha/LNW50.MDB"));
  ASSERT_EQ(scalar(stored, "SELECT fSystemCapacity FROM Systems").toDouble(), 21.0);

  g_refuseExchange = true;
  g_exchangesRefused = 0;
  Enter("uncSysCap", 34.0);
  boxes.clear();
  w.mnuProjectSave_Click();
  g_refuseExchange = false;
  // The project's files are replaced by plain renames: no exchange is asked for.
  EXPECT_EQ(g_exchangesRefused, 0);
  // Saved in place, and said so once it was.
  EXPECT_EQ(scalar(stored, "SELECT fSystemCapacity FROM Systems").toDouble(), 34.0);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, session.obResource->GetString(330));
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
  // Nothing left beside it: no staging folder, no folder put aside.
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("projects")))
                .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Alpha")});
  // The project opens again with what was saved.
  w.mnuProjectNew_Click();
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  w.mnuProjectOpen_Click();
  EXPECT_EQ(unc("uncSysCap")->Value(), 34.0);
}

} // namespace
} // namespace lnw::mainwindow::testing
