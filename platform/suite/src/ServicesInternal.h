// What the parts of ProjectServices share: the names of the suite's files and
// small helpers.
#pragma once

#include "ProjectStore.h"

#include <QByteArray>
#include <QString>

namespace lnw::suite::detail {

inline constexpr const char* kSuiteGroup = "Suite";
inline constexpr const char* kProjectFile = "Project.ini";
inline constexpr const char* kUntitled = "Untitled";

// The files of a project of the program with that short name.
inline store::ProjectFiles projectFiles(const QString& shortName) {
  store::ProjectFiles f;
  f.database = shortName + ".MDB";
  f.description = QString::fromLatin1(kProjectFile);
  return f;
}

// The value of an environment variable, or fallback when it is empty.
QString envOr(const char* name, const QString& fallback);

// Settings keys are plain names: "/" and "\" would open sub-sections.
QString cleanKey(const QString& key);

// Removes a folder only when it lies inside root.
void removeInside(const QString& root, const QString& folder);

// Writes an archive of a project: its files in folder, and the description
// given (the folder's own is not read).
bool writeProjectArchive(const QString& folder, const store::ProjectFiles& files,
                         const QByteArray& description, const QString& zipPath, QString* error);

// Unpacks an archive into the existing folder, every entry checked before
// anything is written (ProjectServices::ExtractArchive). With `only`, the
// project files alone are written, and an archive whose project file is a
// folder is refused.
bool extractArchiveInto(const QString& zipPath, const QString& folder,
                        const store::ProjectFiles* only, const store::FileSteps& steps,
                        QString* error);

} // namespace lnw::suite::detail
