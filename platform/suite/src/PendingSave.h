// What the parts of a save's switch share: what a staging folder is to a
// completion, the switch itself, and the messages on staging folders.
#pragma once

#include "Fingerprints.h"
#include "ProjectStore.h"
#include "SaveRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/stat.h>

#include <optional>

namespace lnw::suite::store::detail {

// What a message says of a switch recorded and left undone, which the next
// holder of the projects lock can complete once the disk allows.
inline constexpr char kFinishedLater[] =
    "The next program to use the projects folder finishes it as soon as the disk allows; until "
    "then the project cannot be opened, saved, renamed or replaced.";

// What a staging folder of the user's in the projects folder is to a
// completion, as far as what the user wrote and owns there tells: another
// user's folder, and another user's file in a folder of the user's, tell
// nothing.
struct Staging {
  enum class Kind {
    Unrecorded, // no record of a switch: never switched, a start removes it
    Recorded,   // a switch this user's program recorded, verified
    Unverified, // a record that is damaged, cannot be read or verified
    LeftAlone,  // not what this user's program writes
  };
  Kind kind = Kind::Unrecorded;
  std::optional<SaveRecord> record;  // whole, its check matching, when it is
  std::optional<SaveRecord> told;    // the record, or its copy: what messages judge by
  QByteArray claimed;                // the project it names; empty: not known
  QByteArray identity;               // that project's folder's then; empty: not known
  QString why;                       // Unverified, LeftAlone: what is wrong
  QDateTime made;                    // when it was recorded, as far as known
  std::optional<QByteArray> verdict; // a verdict of the user's kept with it: never completed
};

// Where a staging folder lies: the projects folder open as root, the
// staging folder open as fd, its name there and its path.
struct Place {
  int root = -1;
  int fd = -1;
  QByteArray name;
  QString path;
};

// The project folder a save is judged against: open as fd, under the name
// `name` (which may be another than the save gives, when the project was
// renamed since); fd -1: no folder of the name the save gives (gone, or
// renamed), or (name empty) the save does not say which project it was
// for.
struct Target {
  int fd = -1;
  QByteArray name;
};

// Carries out the recorded switch from the staging folder open as `staged`
// into the project folder open as `target`; what was done already (a file
// that has left the staging folder) is not done again. 0, or the errno of
// the first failure.
int carryOutSave(int staged, int target, const SaveRecord& r, const FileSteps& steps);

// Ends a switch carried out: its record goes, then the empty staging folder
// `name` of the projects folder open as `root`.
void endSave(int root, int staged, const QByteArray& name, const FileSteps& steps);

// The user's message on a staging folder of the user's left alone, judged
// against the project folder `target`.
QString leftAloneNote(const Staging& found, const Place& at, const ProjectFiles& files,
                      const Target& target, Fingerprints& prints);

// The user's message on a folder of the projects folder that is not read:
// another user's (whose owner st tells), or one the user cannot read.
QString notReadNote(int root, const QByteArray& name, const QString& path, const struct stat& st);

// The user's message on a save of the user's set aside, now at `at`, whose
// project (`target`) has changed since, or is gone; the fingerprints its
// verdict keeps are taken while their files are unchanged.
QString setAsideNote(const Staging& found, const Place& at, const ProjectFiles& files,
                     const Target& target, bool gone, Fingerprints& prints, Verdict& verdict);

} // namespace lnw::suite::store::detail
