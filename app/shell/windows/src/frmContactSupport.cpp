/*
 * A support-contact dialog, with helpers that compose a support e-mail and turn mail failures into
 * messages. SendEmail first runs the desktop's mail composer (xdg-email) with subject, body and
 * one attachment. If the composer cannot be started, it hands a mailto: URL to the desktop. Any
 * other failure status is mapped by MailErrorFromExitStatus to a code, which MailFailureText
 * explains in ShowMailError's address box. The dialog builds its layout in the constructor,
 * applies resource strings, and then sizes its labels and text box from the final texts. Its
 * e-mail link feeds SupportEmailText's body into SendEmail.
 */
#include "shell/frmContactSupport.h"

#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/DialogPlacement.h"
#include "shell/ErrorHandler.h"
#include "shell/FormTranslation.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellUtils.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace lnw::shell {
namespace {

// The window's small picture: a letter on its way, drawn at the size of
// two lines of text.
QPixmap supportPicture(int height) {
  // The pixmap is sized in device pixels and tagged with the ratio, so height stays in logical
  // pixels: a height of 32 at ratio 2 gives a 64×64 pixmap drawn as 32×32.
  const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(height, height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal h = height;
  // The envelope fills 88% of the width and 60% of the height, starting 6% in from the left and
  // 22% down.
  const QRectF envelope(h * 0.06, h * 0.22, h * 0.88, h * 0.6);
  p.setPen(QPen(QColor(0, 0, 160), h / 18.0));
  p.setBrush(QColor(255, 250, 220));
  p.drawRect(envelope);
  QPainterPath flap;
  flap.moveTo(envelope.topLeft());
  // The flap's point sits at 55% of the envelope's height, below the middle.
  flap.lineTo(envelope.center().x(), envelope.top() + envelope.height() * 0.55);
  flap.lineTo(envelope.topRight());
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
  p.setPen(QPen(QColor(0, 0, 160), h / 24.0));
  // The two lower folds run from the bottom corners to points 38% of the width in from each side.
  p.drawLine(QPointF(envelope.left(), envelope.bottom()),
             QPointF(envelope.left() + envelope.width() * 0.38,
                     envelope.top() + envelope.height() * 0.45));
  p.drawLine(QPointF(envelope.right(), envelope.bottom()),
             QPointF(envelope.right() - envelope.width() * 0.38,
                     envelope.top() + envelope.height() * 0.45));
  return pixmap;
}

// The text a label shows (a link's text without its markup).
QString plainTextOf(const QLabel* label) {
  // Used for width measurement, so only the shown characters count and the anchor markup does not.
  return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

} // namespace

// Table index equals the error number: 2 gives "Unspecified error.". The null slots 0, 1 and 7,
// negatives and anything past 26 give the fallback text.
QString MailErrorDescription(int number) {
  static const char* const texts[] = {
      nullptr,
      nullptr,
      "Unspecified error.",
      "There was no default logon, and the user failed to log on successfully when the logon "
      "dialog box was displayed.",
      "Disk full.",
      "Insufficient memory.",
      "Block too small.",
      nullptr,
      "Too many sessions.",
      "There were too many file attachments.",
      "There were too many recipients.",
      "The specified attachment file was not found.",
      "The specified attachment file could not be opened.",
      "Attachment file write failure.",
      "A recipient did not appear in the address list.",
      "Bad recipient type.",
      "No messages.",
      "Invalid message.",
      "The text in the message was too large.",
      "Invalid session.",
      "Type not supported.",
      "A recipient matched more than one of the recipient descriptor structures.",
      "Message in use.",
      "Network failure.",
      "Invalid edit fields.",
      "Invalid recipients.",
      "Not supported.",
  };
  if (number >= 0 && number < static_cast<int>(std::size(texts)) && texts[number] != nullptr)
    return QString::fromLatin1(texts[number]);
  return QStringLiteral("Unknown error code.");
}

// Three CRLFs end the prompt line and leave two empty lines. The summary is then framed above and
// below by the same banner of 30 dashes on each side of the heading.
QString SupportEmailText(const QString& summary) {
  const QString crlf = QStringLiteral("\r\n");
  const QString banner =
      QString(30, '-') + QStringLiteral("< SYSTEM INFORMATION >") + QString(30, '-');
  return QStringLiteral("<PLEASE ENTER A DETAILED MESSAGE HERE>") + crlf + crlf + crlf + banner +
         crlf + summary + crlf + banner;
}

// Maps composer exit statuses to codes in MailErrorDescription's table. Status 1 gives 17, 2 gives
// 11 and 3 gives 26; any other status gives 2, the unspecified error.
int MailErrorFromExitStatus(int status) {
  switch (status) {
  case 1:
    return 17; // the composer refused the message's arguments
  case 2:
    return 11; // an attachment that does not exist
  case 3:
    return 26; // no mail program to compose with
  default:
    return 2;
  }
}

// Code 2, and any code not listed, gives the text for no e-mail program being started.
QString MailFailureText(int number) {
  switch (number) {
  case 11:
    return QStringLiteral("The file to attach to the message was not found.");
  case 17:
    return QStringLiteral("The e-mail program did not accept the message.");
  case 26:
    return QStringLiteral("No e-mail program is set up on this computer.");
  default:
    return QStringLiteral("No e-mail program could be started.");
  }
}

// The recipient goes in its own field of the address box, apart from the message, so the user can
// take the address from there.
void ShowMailError(DesktopServices& desktop, int number, const QString& recipient) {
  desktop.AddressBox({QStringLiteral("The e-mail message could not be created. ") +
                          MailFailureText(number) +
                          QStringLiteral("\r\n\r\nPlease write the message yourself in your "
                                         "e-mail program, to this address:"),
                      recipient, lnw::ui::kExclamation, QStringLiteral("Send E-Mail")});
}

bool SendEmail(DesktopServices& desktop, const QString& recipient,
               const QStringList& attachmentPaths, const QStringList& attachmentNames,
               const QString& subject, const QString& text) {
  try {
    (void)attachmentNames;
    // Only the first path is used. A list holding one empty string, as the dialog passes, means no
    // attachment.
    const QString attachment = attachmentPaths.isEmpty() ? QString() : attachmentPaths.front();
    // The desktop's mail composer first: it takes the attachment too. Its
    // exit status tells whether the message reached the mail program; one
    // still running when the wait ends is showing its compose window.
    QString body = text;
    // The composer gets LF line ends. The mailto: fallback below gets the original text.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList args = {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                        QStringLiteral("--body"), body};
    if (!attachment.isEmpty()) args << QStringLiteral("--attach") << attachment;
    args << recipient;
    const int status = desktop.Run(QStringLiteral("xdg-email"), args, kMailWaitMs);
    // Success means a zero exit or a composer still running when kMailWaitMs runs out. Only a
    // composer that never started leads on to the mailto: fallback.
    if (status == 0 || status == kProgramStillRunning) return true;
    if (status != kProgramNotStarted) {
      ShowMailError(desktop, MailErrorFromExitStatus(status), recipient);
      return false;
    }
    // Without the composer, a mailto: address handed to the desktop.
    QUrl url(QStringLiteral("mailto:") + recipient);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    query.addQueryItem(QStringLiteral("body"), text);
    if (!attachment.isEmpty()) query.addQueryItem(QStringLiteral("attach"), attachment);
    url.setQuery(query);
    // A desktop that cannot open the URL gets code 2.
    if (desktop.OpenUrl(url)) return true;
    ShowMailError(desktop, 2, recipient);
    return false;
  } catch (...) {
    // The module's name in the trace is the one the program has always shown.
    RaiseError(CurrentError(), "LNW", "MAPIEmail48", "SendEmail");
  }
}

// The captions take the room up to their links, and the addresses are shown
// whole.
SupportSetup SupportSetupOf(const Session& session) {
  // The resource pointer may be null, and the summary is empty when the session has no program
  // controller.
  return {session.Desktop(), session.obResource.get(),
          session.obProgramController ? session.obProgramController->Info().TextInfo() : QString()};
}

frmContactSupport::frmContactSupport(const SupportSetup& setup, QWidget* parent)
    : QDialog(parent), m_desktop(setup.desktop), m_programSummary(setup.programSummary) {
  setObjectName(QStringLiteral("frmContactSupport"));
  setWindowTitle(QStringLiteral("Contact Software Support"));
  SetDialogHints(this);
  // No outer margins, so the white info frame reaches the window's edges; the button row adds its
  // own margins.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* info = new QFrame(this);
  info->setObjectName(QStringLiteral("frmInfo"));
  info->setAutoFillBackground(true);
  QPalette p = info->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  info->setPalette(p);
  outer->addWidget(info, 1);
  auto* grid = new QGridLayout(info);
  grid->setContentsMargins(12, 24, 12, 12);
  auto* picture = new QLabel(info);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setPixmap(supportPicture(fontMetrics().height() * 2));
  picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  // The picture spans rows 0–2 of column 0. The text, the captions and the links sit in columns 1
  // and 2.
  grid->addWidget(picture, 0, 0, 3, 1);
  auto* text = new QPlainTextEdit(info);
  text->setObjectName(QStringLiteral("txtInfo"));
  text->setReadOnly(true);
  text->setFrameShape(QFrame::NoFrame);
  // A plain text box: no scroll bars beside the short text.
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setPlainText(QStringLiteral(
      "Licensed users are provided with free, unlimited software support.  In the U.S. and "
      "Canada, you can contact Halvern software support in two ways:\r\n"));
  // Wrapped text in the read-only box; the trailing CRLF is dropped by trimmed() when the height
  // is measured below.
  grid->addWidget(text, 0, 1, 1, 2);
  // The two ways, each a link that can also be selected and copied (its
  // context menu copies the address).
  auto link = [info, grid](int row, const char* captionName, const QString& caption,
                           const char* linkName, const QString& href, const QString& shown) {
    auto* label = new QLabel(caption, info);
    label->setObjectName(QString::fromLatin1(captionName));
    grid->addWidget(label, row, 1);
    auto* l = new QLabel(info);
    l->setObjectName(QString::fromLatin1(linkName));
    l->setTextFormat(Qt::RichText);
    l->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), shown.toHtmlEscaped()));
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    l->setCursor(Qt::PointingHandCursor);
    grid->addWidget(l, row, 2);
    // Returns caption and link so the caller can connect the link and later size both labels.
    return std::pair{label, l};
  };
  const QString address = QString::fromLatin1(kSupportEmail);
  const QString page = QString::fromLatin1(kSupportWebPage);
  const auto [label, mail] =
      link(1, "lblEmailText", QStringLiteral("Click the link to send E-Mail:"), "lblEmailLink",
           QStringLiteral("mailto:") + address, address);
  const auto [webLabel, web] =
      link(2, "lblWebText", QStringLiteral("Or visit the support web site:"), "lblWebLink",
           QStringLiteral("http://") + page, page);
  // Either click handler runs whatever the activated href is; the href itself is only what the
  // label shows.
  connect(mail, &QLabel::linkActivated, this, [this] { lblEmailLink_Click(); });
  connect(web, &QLabel::linkActivated, this, [this] { lblWebLink_Click(); });
  // Column 2 (the links) and an empty row 3 take any extra room, so the captions stay beside their
  // links at the top.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 6, 12, 12);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  buttons->addWidget(ok);
  outer->addLayout(buttons);
  // Resource strings are loaded before any measuring, so the widths and the text height below come
  // from the final texts.
  if (setup.texts != nullptr) LoadResStrings(*setup.texts, this);
  // The links in the language's font, underlined, and shown whole.
  for (QLabel* l : {mail, web}) {
    QFont font = l->font();
    font.setUnderline(true);
    l->setFont(font);
    // The +4 and +2 pixels give slack so the measured text is not clipped at the edge.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(plainTextOf(l)) + 4);
  }
  for (QLabel* l : {label, webLabel})
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 2);
  // The text box shows its text whole: room for the lines it wraps into.
  const QFontMetrics fm(text->font());
  // Fifty average characters wide. The height is the wrapped text's bounding height plus one line;
  // for three wrapped lines that is four lines in all.
  const int textWidth = fm.averageCharWidth() * 50;
  text->setMinimumWidth(textWidth);
  text->setFixedHeight(
      fm.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, text->toPlainText().trimmed())
          .height() +
      fm.height());
  // A window of one size: what it shows fits it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
}

void frmContactSupport::lblEmailLink_Click() {
  try {
    // Without project services, the subject uses the built-in short program name.
    const QString shortName =
        m_pds != nullptr ? m_pds->ProgramShortName() : QString::fromLatin1(kProgramShortName);
    const QString subject = shortName + QStringLiteral(" Customer Support Request");
    // The window stays: its other way to reach support (the web site) can be
    // tried when the mail cannot be sent.
    SendEmail(m_desktop, QString::fromLatin1(kSupportEmail), {QString()}, {QString()}, subject,
              SupportEmailText(m_programSummary));
  } catch (...) {
    DisplayError(m_desktop, CurrentError(), QStringLiteral("frmContactSupport"),
                 QStringLiteral("lblEmailLink_Click"));
  }
}

void frmContactSupport::lblWebLink_Click() {
  try {
    ShowWebPage(m_desktop, QString::fromLatin1(kSupportWebPage));
  } catch (...) {
    DisplayError(m_desktop, CurrentError(), QStringLiteral("frmContactSupport"),
                 QStringLiteral("lblWebLink_Click"));
  }
}

void frmContactSupport::cmdOK_Click() { close(); }

} // namespace lnw::shell
