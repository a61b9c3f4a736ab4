// What the program shares for one run: the current system's record and the
// project's preferences, the state flags of the main window, the texts, unit
// conversion and project services, the engine objects, the printer and
// folder the report remembers, and the desktop through which every box,
// dialog, page and program goes. One session is made at start-up, with the
// Qt desktop, and handed to the windows, the presenter and the report; a
// test builds its own. It holds no widget: the report's printer is a
// DesktopPrinter here, made and used by the report.
#pragma once

#include "project/ProjectDocument.h"
#include "shell/DesktopServices.h"
#include "shell/ErrorHandler.h"
#include "shell/modDataDef.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryDir;
class UnitConversion;
namespace lnw {
class CResource;
}
namespace lnw::engine {
class CInputs;
class COutputs;
class CPipeSizing;
class CRefrigProp;
} // namespace lnw::engine
namespace lnw::suite {
class ProjectServices;
}
namespace lnw::shell {

class ProgramController;

inline constexpr int kQuenMessageCount = 15;

// The engine's records and classes, made at start-up in this order and kept
// for the run.
struct EngineObjects {
  std::shared_ptr<engine::CInputs> obSucInputs;
  std::shared_ptr<engine::COutputs> obSucOutputs;
  std::shared_ptr<engine::CInputs> obDisInputs;
  std::shared_ptr<engine::COutputs> obDisOutputs;
  std::shared_ptr<engine::CInputs> obLiqInputs;
  std::shared_ptr<engine::COutputs> obLiqOutputs;
  std::shared_ptr<engine::CPipeSizing> obPipeSizing;
  std::shared_ptr<engine::CRefrigProp> obRefrigProp;
};

struct Session {
  // A session whose own desktop is `desktop`; without one, a desktop without
  // windows (ConsoleDesktop).
  explicit Session(std::unique_ptr<DesktopServices> desktop = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The open project as a document: the record of the system shown
  // (Record), the project's preferences (Prefs), its systems, its databases
  // (DatabasePath, DefaultDataPath) and states (Modified(), ResultsStale,
  // CalcError).
  project::ProjectDocument Document;

  // Program folder, texts, unit conversion, project services, summary.
  QString sAppPath;
  std::unique_ptr<lnw::CResource> obResource;
  std::shared_ptr<UnitConversion> obUnitConversion;
  std::unique_ptr<lnw::suite::ProjectServices> obPDS;
  std::unique_ptr<ProgramController> obProgramController;
  QString sPSMFit;    // resource text 835
  QString sPSMAshrae; // resource text 836
  QString sTitleText; // resource text 812
  // The engine's 15 messages, index 32767 - number.
  std::array<QString, kQuenMessageCount> sQuenErrMsgs;

  // The list GetSystemNames gives: names in the store's order, the last an
  // empty name with the id 0; ids are the database's 32-bit row ids. The
  // window shows the document's list (Document.Systems()).
  std::vector<QString> sSystemNames{QString()};
  std::vector<std::int32_t> nSystemIds{0};

  // State of the main window: the refrigerant shown; a project or system
  // being loaded into the controls; defaults being reloaded after a
  // refrigerant change.
  std::int16_t nCurRefrigType = 0;
  bool bOpeningProject = false;
  bool bRefrigChanged = false;

  EngineObjects Engine;

  // The report's printer (made on first use), the folder of its last Save
  // As, and the private folder of the reports handed to the word processor
  // (which stays, with the reports, after the run), all kept for the run.
  std::shared_ptr<DesktopPrinter> obPrinter;
  QString sSaveFolder;
  std::shared_ptr<QTemporaryDir> obExportFolder;
  // The error SaveError keeps until the next RaiseError raises it.
  SavedError savedError;

  // The desktop: every box, the error window, the dialogs, the help, pages
  // and programs of the program go through it. The session's own desktop
  // unless another is set.
  DesktopServices& Desktop() const { return *m_desktop; }
  // Puts another desktop (a test's recording one, kept alive by the test)
  // in place of the one in use, which it gives back; nullptr: the session's
  // own again.
  DesktopServices* SetDesktop(DesktopServices* desktop);
  // The box function of the texts (ResourceOptions::messageBox): a box of
  // the desktop the session has when the box is shown.
  ui::MessageBoxFunction BoxFunction();

  // A text of the resource database; the missing-text mark without one.
  QString Text(std::int32_t id) const;
  // The state flags and the record as a fresh run has them (services kept).
  void ResetState();

private:
  std::unique_ptr<DesktopServices> m_ownDesktop;
  DesktopServices* m_desktop;
};

} // namespace lnw::shell
