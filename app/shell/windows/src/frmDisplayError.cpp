/*
 * An error dialog laid out at fixed positions, given in twips and turned into pixels by px. Texts
 * are filled in only when the dialog is shown: showEvent restores the cursor and calls FillTexts.
 * FillTexts builds the info block from m_number, m_description and m_source through BuildInfoText
 * and BuildIdLine, so those members must be set before show. The copy button puts the message and
 * the same info text on the clipboard.
 */
#include "shell/frmDisplayError.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QStyle>
#include <QSysInfo>

namespace lnw::shell {
namespace {

// Integer division: 5880 twips give 392 pixels, and any remainder below 15 is dropped.
constexpr int px(int twips) { return twips / 15; }
const char* const kCrLf = "\r\n";

} // namespace

frmDisplayError::frmDisplayError(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDisplayError");
  setWindowTitle("Unexpected Error");
  // Only a title bar, with no close or other system buttons, so the dialog is left through OK.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(px(5880), px(5640));
  setModal(true);

  auto* picture = new QLabel(this);
  picture->setObjectName("AlphaImgCtl");
  picture->setGeometry(px(120), px(60), px(840), px(720));
  // The standard critical-message icon, drawn at 48 pixels (720 twips).
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(px(720)));

  QFont mono("Consolas");
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSizeF(8.25);

  m_lblMsg = new QLabel(this);
  m_lblMsg->setObjectName("lblMsg");
  m_lblMsg->setGeometry(px(1200), px(120), px(4575), px(615));
  m_lblMsg->setWordWrap(true);

  m_txtErrorInfo = new QPlainTextEdit(this);
  m_txtErrorInfo->setObjectName("txtErrorInfo");
  m_txtErrorInfo->setGeometry(px(120), px(840), px(5655), px(4215));
  m_txtErrorInfo->setReadOnly(true);
  m_txtErrorInfo->setFont(mono);
  m_txtErrorInfo->setStyleSheet("background: white");

  m_cmdCopy = new QPushButton("<< &Copy Text >>", this);
  m_cmdCopy->setObjectName("cmdCopy");
  m_cmdCopy->setGeometry(px(120), px(5040), px(1695), px(255));
  m_cmdCopy->setFont(mono);
  // Not auto-default, so Enter keeps going to OK, the default button.
  m_cmdCopy->setAutoDefault(false);

  m_cmdOK = new QPushButton("&OK", this);
  m_cmdOK->setObjectName("cmdOK");
  m_cmdOK->setGeometry(px(4560), px(5160), px(1215), px(375));
  m_cmdOK->setDefault(true);

  connect(m_cmdCopy, &QPushButton::clicked, this, [this] {
    if (QClipboard* cb = QGuiApplication::clipboard()) {
      cb->clear();
      cb->setText(ClipboardText());
    }
    // Focus returns to OK, so Enter closes the dialog after a copy.
    m_cmdOK->setFocus();
  });
  connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmDisplayError::ClipboardText() const {
  // m_info is the text FillTexts built, so the copy matches the shown text only after the dialog
  // has been shown.
  return m_lblMsg->text() + kCrLf + kCrLf + m_info + kCrLf + kCrLf;
}

QString frmDisplayError::BuildIdLine() {
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  const QStringList v = QCoreApplication::applicationVersion().split('.');
  // The first two version parts are joined without a dot: "5.0.1" gives "50". A version with fewer
  // than two parts also gives "50".
  const QString version = v.size() >= 2 ? v[0] + v[1] : QStringLiteral("50");
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale loc;
  return "ID: " + program + "-" + version + " " + loc.toString(now.date(), QLocale::ShortFormat) +
         " " + loc.toString(now.time(), QLocale::LongFormat) + " on " + QSysInfo::machineHostName();
}

QString frmDisplayError::BuildInfoText(std::int32_t number, const QString& description,
                                       const QString& source, const QString& idLine) {
  QString indented = "   " + source;
  // Every line of a multi-line source is indented by three spaces: "a\r\nb" becomes "   a\r\n
  // b". The split is made only at CRLF.
  indented.replace(QString(kCrLf), QString(kCrLf) + "   ");
  QStringList lines;
  lines << "Error Number: " + QString::number(number) << "Description: " + description << ""
        << "Source: " << indented << ""
        << "----------" << idLine;
  return lines.join(kCrLf);
}

void frmDisplayError::FillTexts() {
  m_lblMsg->setText(QString("The following error has occurred.") + kCrLf + kCrLf +
                    "Please contact Halvern Dextrel for assistance.");
  // The ID line, with its time, is built anew each time the dialog is shown.
  m_info = BuildInfoText(m_number, m_description, m_source, BuildIdLine());
  m_txtErrorInfo->setPlainText(m_info);
}

void frmDisplayError::showEvent(QShowEvent* e) {
  // A busy cursor set before the error would otherwise stay over the dialog.
  QApplication::restoreOverrideCursor();
  FillTexts();
  QDialog::showEvent(e);
}

} // namespace lnw::shell
