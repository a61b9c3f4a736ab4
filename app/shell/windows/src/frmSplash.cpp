#include "shell/frmSplash.h"

#include "common/Error.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/DialogPlacement.h"
#include "shell/ErrorHandler.h"
#include "shell/Session.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace lnw::shell {
namespace {

constexpr int kTwips = 15;

QRect twips(int left, int top, int width, int height) {
  return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The summary box: a click (a left button released over the text) is
// reported after the box has handled it, so that a selection made then
// stands.
class SummaryBox : public QPlainTextEdit {
public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void()> clicked;

protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && clicked) clicked();
  }
};

// The text of a private-profile value: blanks around it dropped, and one
// pair of double quotes around the whole value taken off.
QString profileValue(QString value) {
  value = value.trimmed();
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
    value = value.mid(1, value.size() - 2);
  return value;
}

} // namespace

SplashSetup SplashSetupOf(const Session& session) {
  return {session.Desktop(), session.sAppPath,
          session.obPDS ? session.obPDS->ProgramDataFolder() : QString()};
}

frmSplash::frmSplash(const SplashSetup& setup, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent), m_desktop(setup.desktop), m_programFolder(setup.programFolder),
      m_dataFolder(setup.dataFolder), m_mainWindow(mainWindow) {
  setObjectName(QStringLiteral("frmSplash"));
  setProperty("Tag", QStringLiteral("Splash"));
  // A title of its own, so that the desktop names the window in every form
  // it keeps a title in (an empty one is only the application's name in
  // some of them).
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  SetDialogHints(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  setFixedWidth(7965 / kTwips);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("AlphaImgCtl1"));
  picture->setGeometry(twips(360, 240, 4230, 2625));
  picture->setText(QStringLiteral("Kelvaro"));
  picture->setAlignment(Qt::AlignCenter);
  picture->setFont(QFont(QStringLiteral("Times New Roman"), 28, QFont::Bold));
  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("AlphaImgLogo"));
  logo->setGeometry(twips(5280, 240, 2370, 1410));
  logo->setText(QStringLiteral("Halvern"));
  logo->setAlignment(Qt::AlignCenter);

  lblProgramVer = new QLabel(this);
  lblProgramVer->setObjectName(QStringLiteral("lblProgramVer"));
  lblProgramVer->setGeometry(twips(180, 3045, 4575, 330));
  lblProgramVer->setAlignment(Qt::AlignCenter);
  lblProgramVer->setFont(QFont(QStringLiteral("Times New Roman"), 15, QFont::Bold));

  auto* disclaimer = new QLabel(this);
  disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  disclaimer->setGeometry(twips(180, 4620, 6855, 615));
  disclaimer->setWordWrap(true);
  disclaimer->setText(QStringLiteral(
      "The results of this program are an aid to the design engineer, who remains responsible "
      "for the design."));
  auto* copyright = new QLabel(this);
  copyright->setObjectName(QStringLiteral("lblCopyright"));
  copyright->setGeometry(twips(180, 5340, 6855, 255));
  copyright->setText(QStringLiteral("Copyright Halvern Dextrel. All rights reserved."));
  auto* warning = new QLabel(this);
  warning->setObjectName(QStringLiteral("lblWarning"));
  warning->setGeometry(twips(180, 5820, 6855, 255));
  warning->setText(QStringLiteral("This program is protected by copyright law."));

  lineBottom = new QFrame(this);
  lineBottom->setObjectName(QStringLiteral("lineBottom"));
  lineBottom->setFrameShape(QFrame::HLine);
  lineBottom->setGeometry(QRect(180 / kTwips, 6240 / kTwips, (7750 - 180) / kTwips, 1));

  fraButtons = new QFrame(this);
  fraButtons->setObjectName(QStringLiteral("fraButtons"));
  fraButtons->setGeometry(twips(240, 6360, 7695, 495));
  lblInitializing = new QLabel(QStringLiteral("Initializing..."), fraButtons);
  lblInitializing->setObjectName(QStringLiteral("lblInitializing"));
  lblInitializing->setGeometry(twips(0, 0, 4452, 252));
  QPalette lp = lblInitializing->palette();
  lp.setColor(QPalette::WindowText, QColor(0x27, 0x44, 0xA0));
  lblInitializing->setPalette(lp);
  lblInitializing->hide();
  cmdSystemInfo = new QPushButton(QStringLiteral("&System Info..."), fraButtons);
  cmdSystemInfo->setObjectName(QStringLiteral("cmdSystemInfo"));
  cmdSystemInfo->setGeometry(twips(4680, 0, 1452, 372));
  cmdSystemInfo->hide();
  cmdContinue = new QPushButton(QStringLiteral("OK"), fraButtons);
  cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
  cmdContinue->setGeometry(twips(6360, 0, 1150, 375));
  cmdContinue->setDefault(true);

  fraProgInfo = new QFrame(this);
  fraProgInfo->setObjectName(QStringLiteral("fraProgInfo"));
  fraProgInfo->setGeometry(twips(180, 6840, 7755, 2535));
  fraProgInfo->hide();
  auto* progLabel = new QLabel(QStringLiteral("Program Summary:"), fraProgInfo);
  progLabel->setObjectName(QStringLiteral("lblProgInfo"));
  progLabel->setGeometry(twips(0, 0, 5655, 255));
  progLabel->setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));
  cmdCopyToCB = new QPushButton(QStringLiteral("<< Copy >>"), fraProgInfo);
  cmdCopyToCB->setObjectName(QStringLiteral("cmdCopyToCB"));
  cmdCopyToCB->setGeometry(twips(6360, 0, 1215, 255));
  cmdCopyToCB->setFont(QFont(QStringLiteral("Consolas"), 8));
  auto* summary = new SummaryBox(fraProgInfo);
  summary->clicked = [this] { txtprogInfo_Click(); };
  txtprogInfo = summary;
  txtprogInfo->setObjectName(QStringLiteral("txtprogInfo"));
  txtprogInfo->setGeometry(twips(0, 240, 7575, 2175));
  txtprogInfo->setReadOnly(true);
  txtprogInfo->setFont(QFont(QStringLiteral("Consolas"), 10));

  connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
  connect(cmdCopyToCB, &QPushButton::clicked, this, [this] { cmdCopyToCB_Click(); });
  connect(cmdSystemInfo, &QPushButton::clicked, this, [this] { StartSysInfo(false); });
  setFixedHeight(6960 / kTwips);
}

QString frmSplash::DefaultVersionText() {
  return QString::number(LNW_VERSION_MAJOR) + u'.' + QString::number(LNW_VERSION_MINOR);
}

QString frmSplash::ReadVersionText(const QString& programFolder) {
  // Read as a private profile: section and key names in any case, the value
  // the whole rest of the line (commas and all), the first such key of the
  // first such section.
  QFile file(programFolder + QStringLiteral("/LNW50.ver"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return DefaultVersionText();
  bool inSection = false;
  while (!file.atEnd()) {
    const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      inSection = name.compare(QStringLiteral("Version"), Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection || line.startsWith(u';')) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    if (line.left(equals).trimmed().compare(QStringLiteral("LNW50"), Qt::CaseInsensitive) != 0)
      continue;
    // What a 255-character buffer holds.
    const QString value = profileValue(line.mid(equals + 1)).left(254);
    return value.isEmpty() ? DefaultVersionText() : value;
  }
  return DefaultVersionText();
}

QString frmSplash::GetStringFromMessageFile(std::int32_t number, const QString& fileName) const {
  return GetStringFromMessageFile(m_desktop, number, fileName, m_dataFolder);
}

QString frmSplash::GetStringFromMessageFile(DesktopServices& desktop, std::int32_t number,
                                            const QString& fileName, const QString& dataFolder) {
  if (number == 0) return {};
  constexpr std::int32_t kErrFileNotFound = 53;
  constexpr std::int32_t kErrTypeMismatch = 13;
  constexpr std::int32_t kErrInputPastEnd = 62;
  const char* source = "GetStringFromMessageFile";
  try {
    if (dataFolder.trimmed().isEmpty() || fileName.isEmpty())
      throw lnw::Error(kErrFileNotFound, source, "File not found");
    QFile file(lnw::resource_util::AddBackslash(dataFolder) + fileName);
    if (!file.open(QIODevice::ReadOnly))
      throw lnw::Error(kErrFileNotFound, source, "File not found");
    while (!file.atEnd()) {
      const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
      if (line.isEmpty()) continue;
      // number,"text"
      const qsizetype comma = line.indexOf(u',');
      if (comma < 0) throw lnw::Error(kErrInputPastEnd, source, "Input past end of file");
      bool ok = false;
      const int value = line.left(comma).trimmed().toInt(&ok);
      if (!ok) throw lnw::Error(kErrTypeMismatch, source, "Type mismatch");
      if (value < -32768 || value > 32767) throw lnw::Error(lnw::kErrOverflow, source);
      QString text = line.mid(comma + 1).trimmed();
      if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        text = close < 0 ? text.mid(1) : text.mid(1, close - 1);
      } else {
        const qsizetype next = text.indexOf(u',');
        if (next >= 0) text = text.left(next).trimmed();
      }
      if (value == number) return text;
    }
    return QStringLiteral("Message Code: ") + (number >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(number);
  } catch (const lnw::Error& e) {
    lnw::resource_util::ShowErrorMessage(
        [&desktop](const lnw::ui::MessageRequest& box) { return desktop.ShowBox(box); }, QString(),
        lnw::ui::kExclamation, QString::fromLatin1(source), QString(), &e);
    return {};
  }
}

void frmSplash::Form_Load() {
  try {
    setFixedHeight(6960 / kTwips);
    const QString folder =
        m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
    lblProgramVer->setText(QStringLiteral("Version ") + ReadVersionText(folder));
    StartSysInfo(true);
    if (m_startupMode) return;
    cmdSystemInfo->show();
    txtprogInfo->setPlainText(m_programInfo);
    const int lineTop = lineBottom->y() * kTwips;
    fraProgInfo->move(fraProgInfo->x(), (lineTop + 150) / kTwips);
    const int infoBottom = fraProgInfo->y() * kTwips + 2535;
    fraButtons->setGeometry(fraButtons->x(), (infoBottom + 50) / kTwips, lineBottom->width(),
                            fraButtons->height());
    fraProgInfo->show();
    setFixedHeight(9560 / kTwips);
    const QScreen* screen = m_mainWindow != nullptr ? m_mainWindow->screen() : this->screen();
    if (screen != nullptr) FitToScreenHeight(screen->availableGeometry().height());
  } catch (...) {
    ReportError(m_desktop, CurrentError(), QStringLiteral("frmSplash"),
                QStringLiteral("Form_Load"));
  }
}

void frmSplash::FitToScreenHeight(int availableHeight) {
  // On a low screen the summary gives up height (it scrolls) so that the
  // whole window, its OK button with it, stays on the screen.
  const int room = availableHeight - WindowFrameAllowance();
  const int lines = txtprogInfo->fontMetrics().lineSpacing();
  const int excess =
      std::min(height() - room, txtprogInfo->height() - 3 * lines - 2 * txtprogInfo->frameWidth());
  if (excess <= 0) return;
  txtprogInfo->resize(txtprogInfo->width(), txtprogInfo->height() - excess);
  fraProgInfo->resize(fraProgInfo->width(), fraProgInfo->height() - excess);
  fraButtons->move(fraButtons->x(), fraButtons->y() - excess);
  setFixedHeight(height() - excess);
}

void frmSplash::ShowSplashForm() {
  Form_Load();
  // The splash stands in the middle of the screen, not of the main window.
  setProperty(kCentreOnScreen, true);
  lblInitializing->show();
  // The main window owns it, so that the splash stays in front of it.
  if (m_mainWindow != nullptr) {
    m_mainWindow->window()->winId();
    changeOwner(m_mainWindow->window()->windowHandle());
  }
  show();
  repaint();
}

void frmSplash::changeOwner(QWindow* owner) {
  // The desktop's owner of the window (the window it stays in front of), not
  // a parent: the splash is neither disabled nor deleted with the main window.
  winId();
  QWindow* window = windowHandle();
  if (window == nullptr || window->transientParent() == owner) return;
  if (!m_ownerChanged) {
    m_savedOwner = window->transientParent();
    m_ownerChanged = true;
  }
  window->setTransientParent(owner);
}

void frmSplash::restoreOwner() {
  // Only an owner this window changed is given back: the About box, which
  // its parent owns, keeps it.
  if (!m_ownerChanged) return;
  m_ownerChanged = false;
  if (QWindow* window = windowHandle(); window != nullptr) window->setTransientParent(m_savedOwner);
}

void frmSplash::HideSplashForm() {
  restoreOwner();
  if (m_mainWindow != nullptr) m_mainWindow->setEnabled(true);
  close();
}

void frmSplash::StartSysInfo(bool testOnly) {
  try {
    if (m_sysInfoCommand.isEmpty()) {
      for (const char* tool : {"hardinfo", "gnome-system-monitor", "ksysguard"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!path.isEmpty()) {
          m_sysInfoCommand = path;
          break;
        }
      }
    }
    if (!m_sysInfoCommand.isEmpty()) {
      if (testOnly)
        cmdSystemInfo->setEnabled(true);
      else
        m_desktop.Launch(m_sysInfoCommand, {});
      return;
    }
  } catch (...) {
  }
  if (testOnly)
    cmdSystemInfo->setEnabled(false);
  else
    m_desktop.MsgBox(QStringLiteral("System Information Is Unavailable At This Time"),
                     lnw::ui::kOKOnly, QString::fromLatin1(kProgramTitle));
}

void frmSplash::reject() {
  // Esc and the window's close box do what OK does: the main window is never
  // left disabled behind a splash that is gone.
  if (isVisible()) cmdContinue_Click();
}

void frmSplash::cmdContinue_Click() {
  hide();
  HideSplashForm();
  if (m_mainWindow != nullptr) {
    // The main window takes the focus itself: its first activation opens the
    // project, and not every desktop activates the window under a closed one.
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
  }
}

void frmSplash::cmdCopyToCB_Click() {
  try {
    txtprogInfo_Click();
    const QString dashes(70, '-');
    const QString crlf = QStringLiteral("\r\n");
    // The summary as it was given, its line ends with it (the text box shows
    // them as its own).
    QApplication::clipboard()->setText(dashes + crlf + m_programInfo + crlf + dashes);
    txtprogInfo->setFocus();
  } catch (...) {
    ReportError(m_desktop, CurrentError(), QStringLiteral("frmSplash"),
                QStringLiteral("cmdCopyToCB_Click"));
  }
}

void frmSplash::txtprogInfo_Click() {
  try {
    SelectProgInfoText();
  } catch (...) {
    ReportError(m_desktop, CurrentError(), QStringLiteral("frmSplash"),
                QStringLiteral("txtprogInfo_Click"));
  }
}

void frmSplash::SelectProgInfoText() {
  try {
    QTextCursor cursor = txtprogInfo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    txtprogInfo->setTextCursor(cursor);
  } catch (...) {
    ReportError(m_desktop, CurrentError(), QStringLiteral("frmSplash"),
                QStringLiteral("SelectProgInfoText"));
  }
}

} // namespace lnw::shell
