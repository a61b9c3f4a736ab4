/*
 * Gathers the program name, the company name and an operating system description into ProgramInfo,
 * and formats them as display text. ProgramController owns one ProgramInfo and one OSVersion.
 * CollectProgramInfo fills the fields that TextInfo reads. Each method rethrows any failure with
 * its own location added through RaiseError.
 */
#include "shell/ProgramInfo.h"

#include "shell/ErrorHandler.h"
#include "suite/ProjectServices.h"

#include <QSysInfo>

namespace lnw::shell {

#ifndef LNW_VERSION_MAJOR
// Build settings may define each version part; these defaults apply only when they do not.
#define LNW_VERSION_MAJOR 5
#endif
#ifndef LNW_VERSION_MINOR
#define LNW_VERSION_MINOR 0
#endif
#ifndef LNW_VERSION_REVISION
#define LNW_VERSION_REVISION 0
#endif

QString ProgramInfo::VersionText() {
  return QStringLiteral("%1.%2.0.%3")
      .arg(LNW_VERSION_MAJOR)
      .arg(LNW_VERSION_MINOR)
      .arg(LNW_VERSION_REVISION);
}

QString ProgramInfo::TextInfo() const {
  try {
    const QString crlf = QStringLiteral("\r\n");
    return m_appName + ' ' + VersionText() + crlf + crlf + QStringLiteral("Company: ") +
           m_companyName + crlf + crlf + QStringLiteral("OS: ") + m_windowsVersion;
  } catch (...) {
    RaiseError(CurrentError(), "LNW50", "ProgramInfo", "TextInfo");
  }
}

QString OSVersion::DetermineWindowsVersion() const {
  try {
    const QString name = QSysInfo::prettyProductName();
    // The text the program has always given when the system does not say.
    if (name.isEmpty()) return QStringLiteral("Unable to identify your version of Windows.");
    // Gives the product name followed, in parentheses, by the kernel type, the kernel version and
    // the CPU architecture.
    return name + QStringLiteral(" (Version ") + QSysInfo::kernelType() + ' ' +
           QSysInfo::kernelVersion() + ' ' + QSysInfo::currentCpuArchitecture() + ')';
  } catch (...) {
    RaiseError(CurrentError(), "LNW50", "OSVersion", "DetermineWindowsVersion");
  }
}

ProgramController::ProgramController()
    : m_info(std::make_unique<ProgramInfo>()), m_os(std::make_unique<OSVersion>()) {}

void ProgramController::CollectProgramInfo(const lnw::suite::ProjectServices* pds,
                                           const QString& appName) {
  try {
    m_info->setAppName(appName);
    // With no project services, the company name is set empty instead of failing.
    m_info->setCompanyName(pds != nullptr ? pds->CompanyName() : QString());
    m_info->setWindowsVersion(m_os->DetermineWindowsVersion());
  } catch (...) {
    RaiseError(CurrentError(), "LNW50", "ProgramController", "CollectProgramInfo");
  }
}

} // namespace lnw::shell
