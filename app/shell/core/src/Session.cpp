/*
 * Holds the shell's per-run state and the desktop services that show boxes and windows. The
 * session always owns a fallback desktop, a console one when none is given. SetDesktop switches to
 * a borrowed desktop, and passing null returns to the owned one.
 */
#include "shell/Session.h"

#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "resources/CResource.h"
#include "shell/ProgramInfo.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

namespace lnw::shell {

Session::Session(std::unique_ptr<DesktopServices> desktop)
    : m_ownDesktop(desktop ? std::move(desktop) : std::make_unique<ConsoleDesktop>()),
      m_desktop(m_ownDesktop.get()) {}
Session::~Session() = default;

DesktopServices* Session::SetDesktop(DesktopServices* desktop) {
  DesktopServices* previous = m_desktop;
  // Null restores the owned desktop; the returned previous pointer lets a caller put back what it
  // replaced.
  m_desktop = desktop != nullptr ? desktop : m_ownDesktop.get();
  return previous;
}

ui::MessageBoxFunction Session::BoxFunction() {
  // Captures this, so the function must not outlive the session; it uses whichever desktop is
  // current when it is called.
  return [this](const ui::MessageRequest& box) { return m_desktop->ShowBox(box); };
}

QString Session::Text(std::int32_t id) const {
  return obResource ? obResource->GetString(id) : QString::fromLatin1(lnw::CResource::kMissingText);
}

void Session::ResetState() {
  Document.Reset();
  // The system lists restart with one entry, an empty name with id 0, rather than empty.
  sSystemNames = {QString()};
  nSystemIds = {0};
  nCurRefrigType = 0;
  bOpeningProject = false;
  bRefrigChanged = false;
}

} // namespace lnw::shell
