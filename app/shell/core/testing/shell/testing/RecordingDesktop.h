// A desktop for tests: it records every box, window, dialog, help page,
// address and program asked of it and answers from a script; nothing is
// shown or started. ScopedDesktop puts one in a session's place for the
// length of a test.
#pragma once

#include "shell/DesktopServices.h"
#include "shell/Session.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lnw::shell::testing {

class RecordingDesktop : public DesktopServices {
public:
  explicit RecordingDesktop(int defaultAnswer = ui::kAnswerOK) : m_default(defaultAnswer) {}

  // ---- Boxes ----
  // The message boxes shown, in order; an address box is recorded among them
  // as its text, two line breaks and the address.
  const std::vector<ui::MessageRequest>& boxes() const { return m_boxes; }
  void clear() { m_boxes.clear(); }
  // Answers used in order; when they run out, the default answer.
  void queueAnswer(int answer) { m_answers.push_back(answer); }
  // Called as each box is shown, before it is answered.
  std::function<void(const ui::MessageRequest&)> onBox;

  std::vector<HelpBoxRequest> helpBoxes;
  std::vector<ErrorWindowRequest> errorWindows;

  // ---- Dialogs ----
  // The names the save-file dialog gives, in order (nullopt: cancelled);
  // cancelled when they run out.
  std::deque<std::optional<QString>> saveNames;
  std::vector<SaveFileRequest> saveRequests;
  // Fill in the print and print set-up dialogs; false (or none) cancels.
  std::function<bool(DesktopPrinter&, int minPage, int maxPage)> printDialog;
  std::function<bool(DesktopPrinter&)> printSetup;

  // ---- Help, pages and programs ----
  std::vector<std::int32_t> helpContexts;
  // Called for the help as well (e.g. the program's help window).
  std::function<void(std::int32_t)> onHelp;
  std::vector<QUrl> urls;
  bool openUrlResult = true;
  std::vector<std::pair<QString, QStringList>> launches; // started and run, in order
  bool launcherStarts = false;
  int runnerStatus = kProgramNotStarted;

  int ShowBox(const ui::MessageRequest& box) override {
    if (onBox) onBox(box);
    m_boxes.push_back(box);
    if (m_next < m_answers.size()) return m_answers[m_next++];
    return m_default;
  }
  void HelpBox(const HelpBoxRequest& box) override { helpBoxes.push_back(box); }
  void AddressBox(const AddressBoxRequest& box) override { ShowBox(PlainBox(box)); }
  void ErrorWindow(const ErrorWindowRequest& error) override { errorWindows.push_back(error); }
  std::optional<QString> GetSaveFileName(DesktopWindow, const SaveFileRequest& request) override {
    saveRequests.push_back(request);
    if (saveNames.empty()) return std::nullopt;
    const bool chosen = saveNames.front().has_value();
    const QString name = saveNames.front().value_or(QString());
    saveNames.pop_front();
    if (!chosen) return std::nullopt;
    return name;
  }
  bool ShowPrintDialog(DesktopWindow, DesktopPrinter& printer, int minPage, int maxPage) override {
    return printDialog && printDialog(printer, minPage, maxPage);
  }
  bool ShowPrintSetupDialog(DesktopWindow, DesktopPrinter& printer) override {
    return printSetup && printSetup(printer);
  }
  void ShowHelp(std::int32_t context) override {
    helpContexts.push_back(context);
    if (onHelp) onHelp(context);
  }
  bool OpenUrl(const QUrl& url) override {
    urls.push_back(url);
    return openUrlResult;
  }
  bool Launch(const QString& program, const QStringList& args) override {
    launches.emplace_back(program, args);
    return launcherStarts;
  }
  int Run(const QString& program, const QStringList& args, int) override {
    launches.emplace_back(program, args);
    return runnerStatus;
  }
  // The busy pointer is not recorded.
  void SetBusy(bool) override {}

private:
  std::vector<ui::MessageRequest> m_boxes;
  std::vector<int> m_answers;
  std::size_t m_next = 0;
  int m_default;
};

// The module and method an error window names first ("module.method" of
// its source's first line).
inline QString ErrorWindowOrigin(const ErrorWindowRequest& error) {
  return error.source.section(QStringLiteral("\r\n"), 0, 0);
}

// Puts a desktop in a session's place and the session's previous one back
// at the end.
class ScopedDesktop {
public:
  ScopedDesktop(Session& session, DesktopServices& desktop)
      : m_session(session), m_previous(session.SetDesktop(&desktop)) {}
  ~ScopedDesktop() { m_session.SetDesktop(m_previous); }
  ScopedDesktop(const ScopedDesktop&) = delete;
  ScopedDesktop& operator=(const ScopedDesktop&) = delete;

private:
  Session& m_session;
  DesktopServices* m_previous;
};

} // namespace lnw::shell::testing
