#include "shell/ProgramInfo.h"

#include "shell/ErrorHandler.h"
#include "suite/ProjectServices.h"

#include <QSysInfo>

namespace lnw::shell {

#ifndef LNW_VERSION_MAJOR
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

QString OSVersion::WindowsName(std::int32_t platformId, std::int32_t major, std::int32_t minor) {
  switch (platformId) {
  case 0:
    return QStringLiteral("Win32s on Windows 3.1");
  case 1:
    if (minor == 0) return QStringLiteral("Windows 95");
    if (minor == 90) return QStringLiteral("Windows Me");
    return QStringLiteral("Windows 98");
  case 2:
    switch (major) {
    case 3:
      return QStringLiteral("Windows NT 3.5");
    case 4:
      return QStringLiteral("Windows NT 4.0");
    case 5:
      if (minor == 0) return QStringLiteral("Windows 2000");
      if (minor == 1) return QStringLiteral("Windows XP");
      if (minor == 2) return QStringLiteral("Windows Server 2003");
      return {};
    case 6:
      if (minor == 0) return QStringLiteral("Windows Vista / Server 2008");
      if (minor == 1) return QStringLiteral("Windows 7 / Server 2008 R2");
      if (minor == 2) return QStringLiteral("Windows 8 / Server 2012");
      if (minor == 3) return QStringLiteral("Windows 8.1 / Server 2012 R2");
      return {};
    case 10:
      return minor == 0 ? QStringLiteral("Windows 10") : QStringLiteral("Windows > 10");
    default:
      return QStringLiteral("Windows >= NT");
    }
  default:
    return {};
  }
}

QString OSVersion::VersionRecordText(std::int32_t platformId, std::int32_t major,
                                     std::int32_t minor, std::int32_t build,
                                     const QString& servicePack) {
  QString sp = servicePack;
  sp.remove(QChar(0));
  return WindowsName(platformId, major, minor) + QStringLiteral(" (Version ") +
         QString::number(major) + '.' + QString::number(minor) + QStringLiteral(" Build ") +
         QString::number(build) + ' ' + sp + ')';
}

QString OSVersion::DetermineWindowsVersion() const {
  try {
    const QString name = QSysInfo::prettyProductName();
    // The text the program has always given when the system does not say.
    if (name.isEmpty()) return QStringLiteral("Unable to identify your version of Windows.");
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
    m_info->setCompanyName(pds != nullptr ? pds->CompanyName() : QString());
    m_info->setWindowsVersion(m_os->DetermineWindowsVersion());
  } catch (...) {
    RaiseError(CurrentError(), "LNW50", "ProgramController", "CollectProgramInfo");
  }
}

} // namespace lnw::shell
