#include "shell/QtDesktop.h"

#include "shell/HelpWindow.h"
#include "shell/PrintSetupDialog.h"
#include "shell/ShellUtils.h"
#include "shell/frmDisplayError.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lnw::shell {
namespace {

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// What the core's handles are on this desktop: a widget (or none), a
// QPrinter (or none, a printer of another kind).
QWidget* widgetOf(DesktopWindow window) { return qobject_cast<QWidget*>(window.Object()); }
QPrinter* printerOf(DesktopPrinter& printer) { return dynamic_cast<QPrinter*>(&printer); }

QMessageBox::Icon iconOf(int icon) {
  switch (icon) {
  case ui::kCritical:
    return QMessageBox::Critical;
  case ui::kExclamation:
    return QMessageBox::Warning;
  case ui::kQuestion:
    return QMessageBox::Question;
  case ui::kInformation:
    return QMessageBox::Information;
  default:
    return QMessageBox::NoIcon;
  }
}

// The answers (lnw::ui::Answer) and their buttons.
constexpr std::pair<int, QMessageBox::StandardButton> kAnswerButtons[] = {
    {ui::kAnswerOK, QMessageBox::Ok},         {ui::kAnswerCancel, QMessageBox::Cancel},
    {ui::kAnswerAbort, QMessageBox::Abort},   {ui::kAnswerRetry, QMessageBox::Retry},
    {ui::kAnswerIgnore, QMessageBox::Ignore}, {ui::kAnswerYes, QMessageBox::Yes},
    {ui::kAnswerNo, QMessageBox::No}};

// The button of an answer.
QMessageBox::StandardButton buttonOf(int answer) {
  for (const auto& [a, button] : kAnswerButtons)
    if (a == answer) return button;
  return QMessageBox::Ok;
}

// The answer of the button that closed a box; Cancel for a box closed
// otherwise.
int answerOf(int closedWith) {
  for (const auto& [answer, button] : kAnswerButtons)
    if (button == closedWith) return answer;
  return ui::kAnswerCancel;
}

// Makes a box of plain text wide enough that none of its lines is broken
// where the screen has room for it (three quarters of its width); longer
// lines wrap.
void keepLinesWhole(QMessageBox& box) {
  const QString text = box.text();
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr || box.textFormat() == Qt::RichText ||
      (box.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
    return;
  // The label lays its text out in fractions of a pixel: a line takes the
  // whole pixel it ends in.
  const QFontMetricsF metrics(box.font());
  int longest = 0;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
    longest = std::max(longest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : longest;
  // The box takes the width its widest item needs: a spacer as wide as the
  // longest line, in the text's column.
  const int at = grid->indexOf(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
  if (at < 0) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  grid->addItem(
      new QSpacerItem(std::min(longest, room), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
      grid->rowCount(), column);
}

// Puts the report's own file name into the print dialog's file box once the
// dialog has filled it with its own proposal (when it is shown).
class PrintFileProposal : public QObject {
public:
  PrintFileProposal(QPrintDialog& dialog, QString name)
      : QObject(&dialog), m_name(std::move(name)) {
    dialog.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* box = watched->findChild<QLineEdit*>(QStringLiteral("filename")))
        box->setText(m_name);
    return false;
  }

private:
  QString m_name;
};

} // namespace

// A QMessageBox, modal; the answer. Esc answers as the box's cancelling
// button. Without a QApplication the box is written to standard error and
// answered with its default button.
int QtDesktop::ShowBox(const ui::MessageRequest& r) {
  if (!haveWidgets()) return ui::WriteMessageBox(r);
  QMessageBox box;
  box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
  // The texts are plain: a project's or a system's name in them (one
  // holding "<b>", say) is shown as typed, never taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(r.text);
  if (r.icon != ui::kNoIcon) box.setIcon(iconOf(r.icon));
  QMessageBox::StandardButtons buttons;
  for (int answer : ui::ButtonAnswers(r.buttons))
    buttons |= buttonOf(answer);
  box.setStandardButtons(buttons);
  box.setDefaultButton(buttonOf(ui::DefaultAnswer(r)));
  box.setEscapeButton(buttonOf(ui::EscapeAnswer(r.buttons)));
  keepLinesWhole(box);
  return answerOf(box.exec());
}

void QtDesktop::HelpBox(const HelpBoxRequest& r) {
  if (!haveWidgets()) {
    ShowBox(PlainBox(r));
    return;
  }
  QMessageBox box;
  box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
  box.setText(r.text);
  box.setIcon(iconOf(r.icon));
  box.setStandardButtons(QMessageBox::Ok);
  // Esc closes it as OK does (the Help button would leave Qt no button to
  // give Esc).
  box.setEscapeButton(QMessageBox::Ok);
  QPushButton* help = box.addButton(QMessageBox::Help);
  // The Help button opens the page and keeps the box open.
  help->disconnect();
  const std::int32_t context = r.helpContext;
  QObject::connect(help, &QPushButton::clicked, &box,
                   [this, context] { ShowHtmlHelp(*this, context); });
  keepLinesWhole(box);
  box.exec();
}

void QtDesktop::AddressBox(const AddressBoxRequest& r) {
  if (!haveWidgets()) {
    ShowBox(PlainBox(r));
    return;
  }
  QMessageBox box;
  box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
  box.setIcon(iconOf(r.icon == ui::kNoIcon ? ui::kInformation : r.icon));
  // The address on a line of its own, selectable with the mouse and the
  // keyboard.
  box.setTextFormat(Qt::RichText);
  QString html = r.text.toHtmlEscaped();
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  box.setText(html + QStringLiteral("<p><b>") + r.address.toHtmlEscaped() +
              QStringLiteral("</b></p>"));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setStandardButtons(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  QPushButton* copy = box.addButton(QStringLiteral("&Copy Address"), QMessageBox::ActionRole);
  // Copy keeps the box open.
  copy->disconnect();
  const QString address = r.address;
  QObject::connect(copy, &QPushButton::clicked, &box,
                   [address] { QGuiApplication::clipboard()->setText(address); });
  box.exec();
}

void QtDesktop::ErrorWindow(const ErrorWindowRequest& error) {
  if (!haveWidgets()) {
    ShowBox(PlainBox(error));
    return;
  }
  try {
    frmDisplayError w(QApplication::activeWindow());
    w.SetErrorNumber(error.number);
    w.SetErrorDescription(error.description);
    w.SetErrorSource(error.source);
    w.exec();
  } catch (...) {
    // A window that cannot be shown is passed over.
  }
}

std::optional<QString> QtDesktop::GetSaveFileName(DesktopWindow parent,
                                                  const SaveFileRequest& request) {
  const QString start =
      request.folder.isEmpty() ? request.fileName : QDir(request.folder).filePath(request.fileName);
  const QString path =
      QFileDialog::getSaveFileName(widgetOf(parent), request.title, start, request.filter, nullptr,
                                   QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool QtDesktop::ShowPrintDialog(DesktopWindow parent, DesktopPrinter& printer, int minPage,
                                int maxPage) {
  QPrinter* qtPrinter = printerOf(printer);
  if (qtPrinter == nullptr) return false;
  QPrintDialog dialog(qtPrinter, widgetOf(parent));
  new PrintFileProposal(dialog, PrintToFileName(*qtPrinter));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setMinMax(minPage, maxPage);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDesktop::ShowPrintSetupDialog(DesktopWindow parent, DesktopPrinter& printer) {
  QPrinter* qtPrinter = printerOf(printer);
  if (qtPrinter == nullptr) return false;
  PrintSetupDialog dialog(*qtPrinter, widgetOf(parent));
  return dialog.exec() == QDialog::Accepted;
}

void QtDesktop::ShowHelp(std::int32_t context) { ShowProgramHelpWindow(context); }

bool QtDesktop::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::Launch(const QString& program, const QStringList& args) {
  const QString path = QStandardPaths::findExecutable(program);
  return !path.isEmpty() && QProcess::startDetached(path, args);
}

int QtDesktop::Run(const QString& program, const QStringList& args, int timeoutMs) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return kProgramNotStarted;
  // The process object outlives a program that is still running and goes
  // when that program ends.
  auto* process = new QProcess;
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(path, args);
  if (!process->waitForStarted()) {
    delete process;
    return kProgramNotStarted;
  }
  // The wait cursor shows while the program is awaited.
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool finished = process->waitForFinished(timeoutMs);
  if (gui) QGuiApplication::restoreOverrideCursor();
  if (!finished) return kProgramStillRunning;
  const int status =
      process->exitStatus() == QProcess::NormalExit ? process->exitCode() : kProgramCrashed;
  process->deleteLater();
  return status;
}

void QtDesktop::SetBusy(bool busy) {
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lnw::shell
