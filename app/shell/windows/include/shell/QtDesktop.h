// The desktop's own (DesktopServices.h): QMessageBox, frmDisplayError,
// QFileDialog, QPrintDialog and PrintSetupDialog, the program's help window,
// QDesktopServices, QProcess (programs looked up on the path) and the
// application's override pointer. The program's session is made with one
// (ProgramState).
#pragma once

#include "shell/DesktopServices.h"

namespace lnw::shell {

class QtDesktop final : public DesktopServices {
public:
  int ShowBox(const ui::MessageRequest& box) override;
  void HelpBox(const HelpBoxRequest& box) override;
  void AddressBox(const AddressBoxRequest& box) override;
  void ErrorWindow(const ErrorWindowRequest& error) override;
  // The window a dialog belongs to is a widget, the printer a QPrinter.
  std::optional<QString> GetSaveFileName(DesktopWindow parent,
                                         const SaveFileRequest& request) override;
  bool ShowPrintDialog(DesktopWindow parent, DesktopPrinter& printer, int minPage,
                       int maxPage) override;
  bool ShowPrintSetupDialog(DesktopWindow parent, DesktopPrinter& printer) override;
  void ShowHelp(std::int32_t context) override;
  bool OpenUrl(const QUrl& url) override;
  bool Launch(const QString& program, const QStringList& args) override;
  int Run(const QString& program, const QStringList& args, int timeoutMs) override;
  void SetBusy(bool busy) override;
};

} // namespace lnw::shell
