// Project archives: zip files written and read with libzip.
#include "ProjectStore.h"
#include "ServicesInternal.h"
#include "suite/ProjectServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace lnw::suite {
namespace {

constexpr zip_uint64_t kMaxEntries = ProjectServices::kMaxArchiveEntries;
constexpr zip_uint64_t kMaxTotalSize = ProjectServices::kMaxArchiveSize;
constexpr zip_uint64_t kMaxRatio = ProjectServices::kMaxCompressionRatio;
// Small entries may compress better than kMaxRatio (a nearly empty database).
constexpr zip_uint64_t kRatioFreeSize = zip_uint64_t{1} * 1024 * 1024;

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};

bool setError(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// An entry name is usable when it is relative, uses "/" only and has no empty,
// "." or ".." component.
bool safeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':'))
    return false;
  QString n = name;
  if (n.endsWith('/')) n.chop(1);
  const QStringList parts = n.split('/');
  for (const QString& p : parts)
    if (p.isEmpty() || p == "." || p == "..") return false;
  return true;
}

// Adds the files to the open archive, each under its own name. Each is
// opened here, as a regular file only (a pipe would make the archive wait
// for ever), and read by the archive from that handle.
bool addFiles(zip_t* z, const QFileInfoList& files, QString* error) {
  for (const QFileInfo& fi : files) {
    const int fd = store::openRegularFile(AT_FDCWD, fi.absoluteFilePath());
    if (fd == store::kNotAFile) return setError(error, fi.absoluteFilePath() + " is not a file.");
    FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
      const int e = errno;
      if (fd >= 0) ::close(fd);
      return setError(error, "Cannot read " + fi.absoluteFilePath() + ": " + systemText(e));
    }
    zip_source_t* src = zip_source_filep(z, file, 0, -1);
    if (!src) {
      std::fclose(file);
      return setError(error, "Cannot read " + fi.fileName());
    }
    if (zip_file_add(z, fi.fileName().toUtf8().constData(), src,
                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(src);
      return setError(error, "Cannot add " + fi.fileName() + " to the archive");
    }
  }
  return true;
}

bool closeArchive(std::unique_ptr<zip_t, ZipCloser>& z, QString* error) {
  // zip_close writes a temporary file and renames it over the target.
  if (zip_close(z.get()) != 0) return setError(error, QString::fromUtf8(zip_strerror(z.get())));
  z.release();
  return true;
}

// Unpacks entry i into the new file target: every write, the sync and the
// close checked.
bool extractEntry(zip_t* z, zip_uint64_t i, zip_uint64_t size, const QString& name,
                  const QString& target, const store::FileSteps& steps, QString* error) {
  const int out = ::open(QFile::encodeName(target).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  store::step(steps);
  if (out < 0) return setError(error, "Cannot create " + target + ": " + systemText(errno));
  zip_file_t* zf = zip_fopen_index(z, i, 0);
  if (!zf) {
    ::close(out);
    return setError(error, "Cannot read " + name + " from the archive");
  }
  char buffer[65536];
  zip_uint64_t written = 0;
  bool damaged = false;
  int e = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer, sizeof buffer);
    if (n == 0) break;
    written += n > 0 ? static_cast<zip_uint64_t>(n) : 0;
    if (n < 0 || written > size) {
      damaged = true;
      break;
    }
    e = store::writeAll(out, buffer, static_cast<std::size_t>(n));
    if (e != 0) break;
  }
  zip_fclose(zf);
  store::step(steps);
  if (e == 0 && !damaged && ::fsync(out) != 0) e = errno;
  store::step(steps);
  if (::close(out) != 0 && e == 0) e = errno;
  store::step(steps);
  if (e != 0) return setError(error, "Cannot write " + target + ": " + systemText(e));
  if (damaged || written != size)
    return setError(error, "The archive entry " + name + " is damaged");
  return true;
}

} // namespace

namespace detail {

bool writeProjectArchive(const QString& folder, const store::ProjectFiles& files,
                         const QByteArray& description, const QString& zipPath, QString* error) {
  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> z(
      zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
  if (!z) return setError(error, "Cannot create the archive " + zipPath);
  QFileInfoList present;
  for (const QString& name : files.all()) {
    const QFileInfo fi(QDir(folder).filePath(name));
    if (name != files.description && fi.isFile() && !fi.isSymLink()) present << fi;
  }
  if (!addFiles(z.get(), present, error)) return false;
  zip_source_t* src = zip_source_buffer(z.get(), description.constData(),
                                        static_cast<zip_uint64_t>(description.size()), 0);
  if (!src || zip_file_add(z.get(), files.description.toUtf8().constData(), src,
                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
    if (src) zip_source_free(src);
    return setError(error, "Cannot add " + files.description + " to the archive");
  }
  return closeArchive(z, error);
}

bool extractArchiveInto(const QString& zipPath, const QString& folder,
                        const store::ProjectFiles* only, const store::FileSteps& steps,
                        QString* error) {
  // Opened here, as a regular file only: a pipe would make the reading wait
  // for ever. The user's archive may lie behind a link.
  const int fd = store::openRegularFile(AT_FDCWD, zipPath, store::Links::Followed);
  if (fd == store::kNotAFile) return setError(error, zipPath + " is not a file.");
  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> z(fd >= 0 ? zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &err)
                                              : nullptr);
  if (!z) {
    if (fd >= 0) ::close(fd);
    return setError(error, "The file " + zipPath + " is not a readable archive");
  }
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  if (count < 0 || static_cast<zip_uint64_t>(count) > kMaxEntries)
    return setError(error, "The archive holds too many entries");

  // Check every entry before anything is written.
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
      return setError(error, "The archive is damaged");
    const QString name = QString::fromUtf8(st.name);
    if (!safeEntryName(name))
      return setError(error, "The archive entry \"" + name + "\" lies outside its folder");
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z.get(), static_cast<zip_uint64_t>(i), 0, &opsys,
                                         &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
      return setError(error, "The archive entry \"" + name + "\" is a link");
    if (st.size > kMaxTotalSize || total + st.size > kMaxTotalSize)
      return setError(error, "The archive holds more than a project can: its contents exceed " +
                                 QString::number(kMaxTotalSize / (1024 * 1024)) + " MiB");
    total += st.size;
    if (st.size > kRatioFreeSize && (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size == 0 ||
                                     st.size / st.comp_size > kMaxRatio))
      return setError(error, "The archive entry \"" + name +
                                 "\" is compressed far more than a project can be");
    const QString top = name.section('/', 0, 0);
    if (only && only->contains(top) && name != top)
      return setError(error, "The archive entry \"" + top + "\" is not a file.");
  }

  const QString root = QDir(folder).canonicalPath();
  if (root.isEmpty()) return setError(error, "Cannot find " + folder);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st);
    const QString name = QString::fromUtf8(st.name);
    // A project takes its own files only; the rest of the archive stays in it.
    if (only && !only->contains(name)) continue;
    const QString target = QDir::cleanPath(root + '/' + name);
    if (!target.startsWith(root + '/'))
      return setError(error, "The archive entry lies outside its folder");
    if (name.endsWith('/')) {
      if (!QDir().mkpath(target)) return setError(error, "Cannot create " + target);
      continue;
    }
    const QString parent = QFileInfo(target).path();
    if (!QDir().mkpath(parent)) return setError(error, "Cannot create " + parent);
    const QString realParent = QDir(parent).canonicalPath();
    if (realParent != root && !realParent.startsWith(root + '/'))
      return setError(error, "The archive entry lies outside its folder");
    if (!extractEntry(z.get(), static_cast<zip_uint64_t>(i), st.size, name, target, steps, error))
      return false;
  }
  return true;
}

} // namespace detail

bool ProjectServices::WriteArchive(const QString& folder, const QString& zipPath, QString* error) {
  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> z(
      zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
  if (!z) return setError(error, "Cannot create the archive " + zipPath);
  if (!addFiles(z.get(), QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name),
                error))
    return false;
  return closeArchive(z, error);
}

bool ProjectServices::ExtractArchive(const QString& zipPath, const QString& folder,
                                     QString* error) {
  if (QFileInfo::exists(folder)) return setError(error, "The folder " + folder + " exists");
  if (!QDir().mkpath(folder)) return setError(error, "Cannot create " + folder);
  if (detail::extractArchiveInto(zipPath, folder, nullptr, {}, error)) return true;
  QDir(folder).removeRecursively();
  return false;
}

} // namespace lnw::suite
