// The description file of a project (Project.ini): its name, the program it
// belongs to, where it was last archived and the generation of the stored
// copy. The file is read and written here, in the settings-file format, and
// never through a settings library, which would leave files of its own (a
// lock file) in the project's folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace lnw::suite {

struct ProjectDescription {
  QString name;
  QString programShortName;
  QString archiveInfo;
  // A new value each time the program writes the stored project: another
  // program's save shows as a generation that differs from the one seen at
  // opening or saving. Empty in files of earlier versions.
  QString generation;

  // The file's text: section [Project], every value quoted and escaped so that
  // a settings reader reads it back unchanged.
  QByteArray toText() const;
  // Reads the file's text, as written here or by a settings library; values
  // that are missing stay empty.
  static ProjectDescription fromText(const QByteArray& text);
  // Reads the file; an empty description when it cannot be read.
  static ProjectDescription read(const QString& path);
  // A new generation.
  static QString newGeneration();
};

} // namespace lnw::suite
