// The splash window, which is also the About box. In start-up mode it stands
// in front of the disabled main window until OK; in About mode it is shown
// modally and adds the program summary with a copy button and a button that
// starts a system information tool.
#pragma once

#include "shell/DesktopServices.h"

#include <QDialog>
#include <QPointer>

#include <QString>
#include <cstdint>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWindow;

namespace lnw::shell {

struct Session;

// What the splash uses: the desktop of its boxes and of the program it
// starts, the program folder of the version file (empty: the executable's)
// and the program data folder of the message files.
struct SplashSetup {
  DesktopServices& desktop;
  QString programFolder;
  QString dataFolder;
};
// The session's.
SplashSetup SplashSetupOf(const Session& session);

class frmSplash : public QDialog {
  Q_OBJECT
public:
  // mainWindow is enabled and shown when the splash is confirmed.
  frmSplash(const SplashSetup& setup, QWidget* mainWindow, QWidget* parent = nullptr);

  void SetStartupMode(bool startup) { m_startupMode = startup; }
  bool StartupMode() const { return m_startupMode; }
  void setProgramVersion(const QString& v) { m_programVersion = v; }
  void setProgramInfo(const QString& info) { m_programInfo = info; }

  // Loads the window for its mode (height, version line, summary).
  void Form_Load();
  // Makes the About box low enough for a screen of that available height
  // (pixels), a window manager's title bar included: the summary, which
  // scrolls, gives up height down to three lines.
  void FitToScreenHeight(int availableHeight);
  // Shows the window modeless with "Initializing..." visible.
  void ShowSplashForm();
  // Enables the main window and closes the splash.
  void HideSplashForm();
  // Finds (testOnly) or starts the system information tool.
  void StartSysInfo(bool testOnly);

  // The version shown: key LNW50 of section Version of LNW50.ver in the
  // program folder (names in any case, the value as written, e.g.
  // "5.00, Rev A"), or DefaultVersionText() when the file, section, key or
  // value is missing.
  static QString ReadVersionText(const QString& programFolder);
  // The program's own version as built, major "." minor (e.g. "5.0").
  static QString DefaultVersionText();

  // Message `number` of a message file in the program data folder: records
  // of a 16-bit number and a quoted text, one a line. Number 0 gives an empty
  // text; a number without a record gives "Message Code: " and the number.
  // An unreadable file or record shows a warning box and gives an empty text.
  QString GetStringFromMessageFile(std::int32_t number, const QString& fileName) const;
  // The same in a given folder, the warning box on the desktop.
  static QString GetStringFromMessageFile(DesktopServices& desktop, std::int32_t number,
                                          const QString& fileName, const QString& dataFolder);

  // Handlers.
  void cmdContinue_Click();
  void cmdCopyToCB_Click();
  void txtprogInfo_Click();
  // Selects the whole summary.
  void SelectProgInfoText();

  // Esc and closing the window press OK.
  void reject() override;

  // Height in twips of the window after load.
  int HeightTwips() const { return height() * 15; }

private:
  // Makes owner the window's owner, keeping the owner it had before the
  // first change.
  void changeOwner(QWindow* owner);
  // Gives back the owner the window had before changeOwner, if it changed.
  void restoreOwner();

  DesktopServices& m_desktop;
  const QString m_programFolder;
  const QString m_dataFolder;
  QWidget* m_mainWindow;
  // The owner the window had before changeOwner, and whether it changed.
  QPointer<QWindow> m_savedOwner;
  bool m_ownerChanged = false;
  bool m_startupMode = true;
  QString m_programVersion;
  QString m_programInfo;
  QString m_sysInfoCommand;
  QLabel* lblProgramVer;
  QLabel* lblInitializing;
  QPushButton* cmdSystemInfo;
  QPushButton* cmdContinue;
  QFrame* fraButtons;
  QFrame* fraProgInfo;
  QPushButton* cmdCopyToCB;
  QPlainTextEdit* txtprogInfo;
  QFrame* lineBottom;
};

} // namespace lnw::shell
