// What the parts of a save's switch share: what a staging folder is to a
// completion, the switch itself, and the messages on staging folders.
#pragma once

#include "Fingerprints.h"
#include "ProjectStore.h"
#include "SaveRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace lnw::suite::store::detail {

// What a message says of a switch recorded and left undone, which the next
// holder of the projects lock can complete once the disk allows.
inline constexpr char kFinishedLater[] =
    "The next program to use the projects folder finishes it as soon as the disk allows; until "
    "then the project cannot be opened, saved, renamed or replaced.";

// What a staging folder in the projects folder is to a completion.
struct Staging {
  enum class Kind {
    Unrecorded, // no record of a switch: never switched, a start removes it
    Recorded,   // a switch this user's program recorded, verified
    Unverified, // a record that is damaged, cannot be read or verified
    LeftAlone,  // not what this user's program writes
  };
  Kind kind = Kind::Unrecorded;
  std::optional<SaveRecord> record; // whole, its check matching, when it is
  std::optional<SaveRecord> told;   // the record, or its copy: what messages judge by
  QByteArray claimed;               // the project it names; empty: not known
  QString why;                      // Unverified, LeftAlone: what is wrong
  QDateTime made;                   // when it was recorded, as far as known
  bool setAside = false;            // a verdict kept with it: never completed
};

// Carries out the recorded switch from the staging folder open as `staged`
// into the project folder open as `target`; what was done already (a file
// that has left the staging folder) is not done again. 0, or the errno of
// the first failure.
int carryOutSave(int staged, int target, const SaveRecord& r, const FileSteps& steps);

// Ends a switch carried out: its record goes, then the empty staging folder
// `name` of the projects folder open as `root`.
void endSave(int root, int staged, const QByteArray& name, const FileSteps& steps);

// The user's message on a staging folder left alone, whose project is open
// as target (-1: none, or gone).
QString leftAloneNote(const Staging& found, int root, int staged, const QByteArray& name,
                      const QString& path, const ProjectFiles& files, int target,
                      Fingerprints& prints);

// The user's message on another user's staging folder that cannot be read.
QString unreadableNote(int root, const QByteArray& name, const QString& path);

// Tells of the save set aside of the folder open as `staged` (`name` in the
// projects folder projectsRoot, open as root), whose project (open as
// target, or gone) has changed since: it is put under the name of a save
// kept, ".kept-" and its 32 hex digits, whose user was told of it. The
// message.
QString tellKept(const QString& projectsRoot, int root, int staged, const QByteArray& name,
                 const Staging& found, const ProjectFiles& files, int target, bool gone,
                 Fingerprints& prints);

} // namespace lnw::suite::store::detail
