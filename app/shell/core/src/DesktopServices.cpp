/*
 * Gives the desktop without windows its behaviour: each box, help box, address box and error
 * window becomes a plain message request written by ui::WriteMessageBox, while dialogs, help, web
 * addresses and programs report that nothing was done.
 */
#include "shell/DesktopServices.h"

namespace lnw::shell {

ui::MessageRequest PlainBox(const HelpBoxRequest& box) {
  return ui::BoxOf(box.text, ui::kOKOnly | box.icon, box.title);
}

// The address comes after the text and an empty line (CR LF twice), since a plain box has nothing
// to click.
ui::MessageRequest PlainBox(const AddressBoxRequest& box) {
  return ui::BoxOf(box.text + QStringLiteral("\r\n\r\n") + box.address, ui::kOKOnly | box.icon,
                   box.title);
}

// A critical box titled "Unexpected Error" holding the description, a line break, then the source.
ui::MessageRequest PlainBox(const ErrorWindowRequest& error) {
  return ui::BoxOf(error.description + QStringLiteral("\r\n") + error.source, ui::kCritical,
                   QStringLiteral("Unexpected Error"));
}

int ConsoleDesktop::ShowBox(const ui::MessageRequest& box) { return ui::WriteMessageBox(box); }

void ConsoleDesktop::HelpBox(const HelpBoxRequest& box) { ShowBox(PlainBox(box)); }

void ConsoleDesktop::AddressBox(const AddressBoxRequest& box) { ShowBox(PlainBox(box)); }

void ConsoleDesktop::ErrorWindow(const ErrorWindowRequest& error) { ShowBox(PlainBox(error)); }

std::optional<QString> ConsoleDesktop::GetSaveFileName(DesktopWindow, const SaveFileRequest&) {
  return std::nullopt;
}

bool ConsoleDesktop::ShowPrintDialog(DesktopWindow, DesktopPrinter&, int, int) { return false; }

bool ConsoleDesktop::ShowPrintSetupDialog(DesktopWindow, DesktopPrinter&) { return false; }

void ConsoleDesktop::ShowHelp(std::int32_t) {}

bool ConsoleDesktop::OpenUrl(const QUrl&) { return false; }

bool ConsoleDesktop::Launch(const QString&, const QStringList&) { return false; }

// Nothing is started here, so the caller gets kProgramNotStarted instead of an exit code.
int ConsoleDesktop::Run(const QString&, const QStringList&, int) { return kProgramNotStarted; }

void ConsoleDesktop::SetBusy(bool) {}

} // namespace lnw::shell
