// The support window: how to reach software support, by a link that opens a
// support e-mail carrying the program summary in the user's mail program, or
// by a link to the support web site.
#pragma once

#include "shell/DesktopServices.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace lnw {
class CResource;
}
namespace lnw::suite {
class ProjectServices;
}

namespace lnw::shell {

struct Session;

// The support team's e-mail address.
inline constexpr const char* kSupportEmail = "software.support@halvern-dextrel.com";
// The suite's software support web page, stored without a scheme.
inline constexpr const char* kSupportWebPage = "www.vantrel-software.com/support";

// How long SendEmail waits for the desktop's mail composer to end.
inline constexpr int kMailWaitMs = 15000;

// Opens a new message in the user's mail program: the desktop's composer
// (xdg-email), whose exit status is awaited, or, without it, a mailto:
// address handed to the desktop. True when the mail program took it; a
// failure shows the "Send E-Mail" error box and gives false.
bool SendEmail(DesktopServices& desktop, const QString& recipient,
               const QStringList& attachmentPaths, const QStringList& attachmentNames,
               const QString& subject, const QString& text);
// Description of a mail error number.
QString MailErrorDescription(int number);
// The mail error number of a failed composer's exit status.
int MailErrorFromExitStatus(int status);
// What went wrong, in the desktop's words, for a mail error number.
QString MailFailureText(int number);
// The "Send E-Mail" error box of a mail error number: what went wrong and
// the recipient's address to copy.
void ShowMailError(DesktopServices& desktop, int number, const QString& recipient);
// The support e-mail's text around the program summary.
QString SupportEmailText(const QString& summary);

// What the support window uses: the desktop of its mail, its page and its
// boxes, the program's texts (none: its own captions) and the program
// summary the support mail carries.
struct SupportSetup {
  DesktopServices& desktop;
  lnw::CResource* texts = nullptr;
  QString programSummary;
};
// The session's.
SupportSetup SupportSetupOf(const Session& session);

class frmContactSupport : public QDialog {
  Q_OBJECT
public:
  explicit frmContactSupport(const SupportSetup& setup, QWidget* parent = nullptr);
  void setPDS(lnw::suite::ProjectServices* pds) { m_pds = pds; }
  // The support e-mail in the user's mail program; the window stays open.
  void lblEmailLink_Click();
  // The support web page in the user's browser (a box gives the address
  // when no browser starts).
  void lblWebLink_Click();
  void cmdOK_Click();

private:
  lnw::suite::ProjectServices* m_pds = nullptr;
  DesktopServices& m_desktop;
  const QString m_programSummary;
};

} // namespace lnw::shell
