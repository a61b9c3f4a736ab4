// The record of a save's switch, written into its staging folder before the
// first file moves: the project it goes into, when it was made, the
// program's database, the mode the project folder is given back, and for
// each file of the project a fingerprint (size and SHA-256) of the file as
// the save found it and of the file it brings. Its text, read back only
// whole and as written, its check matching.
#pragma once

#include "ProjectStore.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <sys/stat.h>

#include <cstddef>
#include <optional>

namespace lnw::suite::store::detail {

// The record of a save's switch, in its staging folder, and its first line.
// It is written under another name and then renamed, so that a record is
// found whole or not at all: a record found damaged was damaged since.
inline constexpr char kSaveRecordFile[] = ".lnw50-save";
inline constexpr char kSaveRecordBeingWritten[] = ".lnw50-save.new";
// A copy of the record, written once the record is, from which the user is
// told what of a save whose record was damaged since lies where: never
// acted on.
inline constexpr char kSaveRecordCopy[] = ".lnw50-save.copy";
inline constexpr char kSaveSignature[] = "LNW50 save 2";
// The first line of the records of earlier versions, which hold no
// fingerprints and cannot be verified.
inline constexpr char kEarlierSignature[] = "LNW50 save";
inline constexpr std::size_t kMaxSaveRecordSize = 8192;

// A fingerprint of what a name in a folder holds: "absent", or the size and
// SHA-256 of a regular file ("<size>:<hex>"). A name that holds anything else
// (a folder, a link, a pipe) has the fingerprint "other".
inline const QByteArray kAbsent = "absent";
inline const QByteArray kOther = "other";

// SHA-256 of a text, in lower-case hexadecimal digits.
QByteArray sha256Hex(const QByteArray& text);

// A fingerprint as a record holds it: "absent", "other", or a size in
// decimal digits and exactly 64 hexadecimal digits (lower case).
bool isFingerprint(const QByteArray& f);

// A name that a record may hold: one entry of a folder, not hidden.
bool plainName(const QByteArray& name);

// One file of the project in a save's switch: its fingerprint as the save
// found it in the project folder, and that of the file the save brings
// (empty: the save brings none, and the file goes).
struct FileState {
  QByteArray name;
  QByteArray found;
  QByteArray staged;
};

// What a save's switch does: the project folder it goes into (a name in the
// projects folder; its identity then is recorded for whoever examines the
// folder, and decides nothing), when it was recorded, the project's file
// names (following from the database's), the mode the folder is given back
// (-1: it was never changed), and each file of the project.
struct SaveRecord {
  QByteArray target;
  QByteArray targetIdentity;
  QByteArray made; // UTC, ISO 8601
  QByteArray database;
  int mode = -1;
  QList<FileState> fileStates;

  ProjectFiles files() const { return ProjectFiles{QFile::decodeName(database)}; }

  QList<QByteArray> staged() const;

  QByteArray text() const;

  // The record a text holds, whole and as text() writes it, its check
  // matching what precedes it; nullopt for anything else.
  static std::optional<SaveRecord> parse(const QByteArray& text);

  // True when the staging folder brings a whole project: never does a switch
  // leave a project without its database or its description.
  bool bringsAProject() const;
};

// The project that a record names, as far as it can be read: the target of
// a damaged record and the identity of its folder then, where their lines
// are whole; each empty when it cannot be told.
struct Claim {
  QByteArray target;
  QByteArray identity;
};
Claim claimOf(const QByteArray& text);

// The text of a record file in the folder open as folder, at most the most a
// record holds (and one byte more); nullopt when it cannot be read, errno
// telling why, with st its file's state.
std::optional<QByteArray> recordText(int folder, const char* name, struct stat& st);

// The record a record file's text holds (SaveRecord::parse), nullopt for a
// text as long as the most a record holds or longer.
std::optional<SaveRecord> parseRecord(const QByteArray& text);

} // namespace lnw::suite::store::detail
