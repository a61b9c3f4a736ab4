// Settings by name and scope, the suite's own values, and the recent-project
// list, all in the settings file.
#include "ServicesInternal.h"
#include "common/Error.h"
#include "suite/ProjectServices.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

namespace lnw::suite {
namespace {

// Name of the settings array that loadRecent reads and storeRecent rewrites whole.
const char* const kRecentGroup = "RecentProjects";

} // namespace

namespace detail {

// An unset variable and one set to an empty string both give fallback.
QString envOr(const char* name, const QString& fallback) {
  const QString v = QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
  return v.isEmpty() ? fallback : v;
}

// Slashes would add a level to the QSettings group/key path, so both kinds become underscores:
// "a/b\c" becomes "a_b_c".
QString cleanKey(const QString& key) {
  QString k = key;
  k.replace('/', '_');
  k.replace('\\', '_');
  return k;
}

} // namespace detail

using detail::cleanKey;
using detail::envOr;

QString DefaultSettingsFile() {
  // The environment variable, when set, overrides this path under the user's config location.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return envOr("LNW50_SETTINGS_FILE", QDir(base).filePath("Halvern/QVF11.ini"));
}

QString ProgramFilesFolder(const QString& programFolder) {
  // The data folder next to the installed program is used only when it exists as a folder;
  // otherwise the program folder itself is used.
  const QString installed = QDir(programFolder).filePath(QStringLiteral(LNW_BIN_TO_DATA));
  return QFileInfo(installed).isDir() ? QDir(installed).absolutePath() : programFolder;
}

QString DefaultDataFolder(const QString& programFolder) {
  return envOr("LNW50_DATA_DIR", ProgramFilesFolder(programFolder));
}

QString SuiteValue(const QString& name, const QString& settingsFile) {
  QSettings s(settingsFile.isEmpty() ? DefaultSettingsFile() : settingsFile, QSettings::IniFormat);
  const QString key = QString::fromLatin1(detail::kSuiteGroup) + '/' + cleanKey(name);
  // A missing key gives a null string; the next lines turn a present value into a non-null string,
  // so isNull tells "absent" from "empty".
  if (!s.contains(key)) return QString();
  QString v = s.value(key).toString();
  if (v.isNull()) v = QStringLiteral("");
  return v;
}

const RecentProjectEntry& RecentList::Item(std::int32_t i) const {
  // Positions are 1-based: 1..Count() maps to m_items[0..Count()-1], and anything else raises
  // kErrSubscript.
  if (i < 1 || i > Count()) lnw::raise(lnw::kErrSubscript, "Zentro21.RecentProjectList.Item");
  return m_items[static_cast<std::size_t>(i - 1)];
}

std::int32_t ProjectServices::GetSetting(const QString& key, QString& value,
                                         const QString& defaultValue, const QString& scope) const {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  // An empty scope falls back to the program's short name as the group.
  const QString group = scope.isEmpty() ? m_shortName : cleanKey(scope);
  // A missing key yields defaultValue, and the call always returns kDone.
  value = s.value(group + '/' + cleanKey(key), defaultValue).toString();
  return kDone;
}

std::int32_t ProjectServices::SaveSetting(const QString& key, const QString& value,
                                          const QString& scope) {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  const QString group = scope.isEmpty() ? m_shortName : cleanKey(scope);
  s.setValue(group + '/' + cleanKey(key), value);
  // Writing now makes status() report a failed write here, not at some later destruction.
  s.sync();
  return s.status() == QSettings::NoError ? kDone : kFailed;
}

QString ProjectServices::ProgramDataFolder() const {
  // Order of precedence is the explicit option, then the environment variable, then the program
  // files folder.
  if (!m_opts.dataFolder.isEmpty()) return m_opts.dataFolder;
  return DefaultDataFolder(m_programFolder);
}

QString ProjectServices::CompanyName() const {
  return SuiteValue(QStringLiteral("CompanyName"), m_settingsFile);
}

void ProjectServices::touchRecent(const QString& name) {
  auto& items = m_recent.m_items;
  // Only the entry with the same project name and this program is dropped; other programs' entries
  // stay, so touching A in [B, A] gives [A, B].
  std::erase_if(items, [&](const RecentProjectEntry& e) {
    return e.ProjectName == name && e.ProgramShortName == m_shortName;
  });
  items.insert(items.begin(), RecentProjectEntry{name, m_shortName});
  if (items.size() > static_cast<std::size_t>(kMaxRecent)) items.resize(kMaxRecent);
  storeRecent();
}

void ProjectServices::removeRecent(const QString& name) {
  std::erase_if(m_recent.m_items, [&](const RecentProjectEntry& e) {
    return e.ProjectName == name && e.ProgramShortName == m_shortName;
  });
  storeRecent();
}

void ProjectServices::loadRecent() {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  m_recent.m_items.clear();
  const int n = s.beginReadArray(kRecentGroup);
  // The stored list is cut to kMaxRecent entries, and nameless entries are skipped.
  for (int i = 0; i < n && i < kMaxRecent; ++i) {
    s.setArrayIndex(i);
    RecentProjectEntry e{s.value("Name").toString(), s.value("Program").toString()};
    if (!e.ProjectName.isEmpty()) m_recent.m_items.push_back(e);
  }
  s.endArray();
}

void ProjectServices::storeRecent() {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  // Clearing the group first keeps entries beyond the new size from outliving a shorter list.
  s.remove(kRecentGroup);
  s.beginWriteArray(kRecentGroup, static_cast<int>(m_recent.m_items.size()));
  for (int i = 0; i < static_cast<int>(m_recent.m_items.size()); ++i) {
    s.setArrayIndex(i);
    s.setValue("Name", m_recent.m_items[static_cast<std::size_t>(i)].ProjectName);
    s.setValue("Program", m_recent.m_items[static_cast<std::size_t>(i)].ProgramShortName);
  }
  s.endArray();
}

} // namespace lnw::suite
