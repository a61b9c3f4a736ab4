// The program summary: application name and version, the user's company and
// the operating system, gathered once at start-up and shown on the About
// window and in the support e-mail.
#pragma once

#include <QString>

#include <memory>

namespace lnw::suite {
class ProjectServices;
}

namespace lnw::shell {

class ProgramInfo {
public:
  void setAppName(const QString& name) { m_appName = name.trimmed(); }
  void setCompanyName(const QString& name) { m_companyName = name; }
  // The operating system's text (the property has always had this name).
  void setWindowsVersion(const QString& text) { m_windowsVersion = text; }
  // Name and version, an empty line, "Company: ...", an empty line, "OS: ...",
  // separated by CR LF.
  QString TextInfo() const;
  // The program's version as major.minor.0.revision.
  static QString VersionText();

private:
  QString m_appName;
  QString m_companyName;
  QString m_windowsVersion;
};

class OSVersion {
public:
  // Name and version of the operating system the program runs on: the
  // distribution's name, then " (Version ", the kernel's name and release and
  // the processor's architecture, ")". The name is the one the program has
  // always used for it.
  QString DetermineWindowsVersion() const;
};

class ProgramController {
public:
  ProgramController();
  // Fills the summary: application name, the suite's company name, the
  // operating system.
  void CollectProgramInfo(const lnw::suite::ProjectServices* pds, const QString& appName);
  ProgramInfo& Info() { return *m_info; }
  const ProgramInfo& Info() const { return *m_info; }
  OSVersion& Os() { return *m_os; }

private:
  std::unique_ptr<ProgramInfo> m_info;
  std::unique_ptr<OSVersion> m_os;
};

} // namespace lnw::shell
