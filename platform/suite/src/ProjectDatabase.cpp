// The project database: the check that a file is one, and a new one made
// from the default-data database.
#include "suite/ProjectServices.h"

#include "ProjectStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace lnw::suite {

// Rejects links and non-files, then checks the header, then opens the file read-only for an
// integrity check and a look for both project tables; the first failure's reason goes to error
// when error is non-null, and the result is false.
bool ProjectServices::CheckProjectDatabase(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QFileInfo fi(path);
  if (fi.isSymLink() || !fi.isFile())
    return fail("The project database " + fi.fileName() + " is not a file.");
  {
    static const char kMagic[] = "SQLite format 3";
    // Sized as kMagic with its terminating NUL, so 16 bytes are compared and the byte after
    // "SQLite format 3" must be zero too.
    char head[sizeof kMagic] = {};
    const int fd = store::openRegularFile(AT_FDCWD, path);
    // Only kNotAFile gets this message; any other negative descriptor leaves magic false and is
    // reported as no project database.
    if (fd == store::kNotAFile)
      return fail("The project database " + fi.fileName() + " is not a file.");
    const bool magic = fd >= 0 && ::pread(fd, head, sizeof head, 0) == sizeof head &&
                       std::memcmp(head, kMagic, sizeof head) == 0;
    if (fd >= 0) ::close(fd);
    if (!magic) return fail("The file " + fi.fileName() + " is not a project database.");
  }
  // A fresh connection name for each call keeps simultaneous checks from sharing or replacing one
  // another's connection.
  const QString conn = "lnw_suite_check_" + QUuid::createUuid().toString(QUuid::Id128);
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) {
      why = db.lastError().text();
    } else {
      QSqlQuery q(db);
      // quick_check yields a single row "ok" for a sound file; otherwise its first row describes
      // the first problem found.
      if (!q.exec("PRAGMA quick_check") || !q.next())
        why = q.lastError().text();
      else if (q.value(0).toString() != "ok")
        why = "The project database is damaged: " + q.value(0).toString();
      q.finish();
      if (why.isEmpty()) {
        if (!q.exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('Systems', 'Preferences')") ||
            !q.next())
          why = q.lastError().text();
        else if (q.value(0).toInt() != 2)
          why = "The project database has not the tables of a project.";
      }
      q.finish();
      db.close();
    }
  }
  // Called after the block has destroyed db and q, so no handle to the connection remains when it
  // is removed.
  QSqlDatabase::removeDatabase(conn);
  if (!why.isEmpty()) return fail(why);
  return true;
}

// Builds the database in path + ".new" from the schema and first rows of the default data, inside
// one transaction, and renames it to path only when every step succeeded.
bool ProjectServices::CreateProjectDatabase(const QString& path, const QString& defaultDb,
                                            QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Each way the default data can be unusable is told with the file's name.
  const QFileInfo ro(defaultDb);
  const QString roName = "The default data file " + defaultDb;
  if (!ro.exists()) return fail(roName + " could not be found.");
  if (!ro.isFile()) return fail(roName + " is not a file.");
  if (ro.size() == 0) return fail(roName + " is empty.");
  {
    QFile f(defaultDb);
    static const char kMagic[] = "SQLite format 3";
    if (!f.open(QIODevice::ReadOnly)) return fail(roName + " cannot be read: " + f.errorString());
    // Compares 16 bytes, the terminating NUL included, as in the check above.
    if (f.read(sizeof kMagic) != QByteArray(kMagic, sizeof kMagic))
      return fail(roName + " is damaged: it is no database.");
  }
  if (QFileInfo::exists(path)) return fail("The file " + path + " already exists.");
  const QString tmp = path + ".new";
  // A ".new" file left by an earlier failed call is removed so that the build starts from an empty
  // file.
  QFile::remove(tmp);
  const QString conn = "lnw_suite_new_" + QUuid::createUuid().toString(QUuid::Id128);
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(tmp);
    if (!db.open()) {
      why = db.lastError().text();
    } else {
      QSqlQuery q(db);
      // Both helpers do nothing once why is set, so the first error is kept and later steps are
      // skipped.
      auto run = [&](const QString& sql) {
        if (why.isEmpty() && !q.exec(sql)) why = q.lastError().text();
      };
      auto runBound = [&](const QString& sql, const QVariant& v) {
        if (!why.isEmpty()) return;
        q.prepare(sql);
        q.addBindValue(v);
        if (!q.exec()) why = q.lastError().text();
      };
      runBound("ATTACH DATABASE ? AS ro", defaultDb);
      run("BEGIN");
      QStringList schema;
      if (why.isEmpty()) {
        // type DESC puts 'table' before 'index', so each table exists before its indexes; sql IS
        // NOT NULL leaves out indexes SQLite makes itself.
        if (q.exec("SELECT sql FROM ro.sqlite_master WHERE sql IS NOT NULL AND tbl_name IN "
                   "('Systems', 'Preferences') AND type IN ('table', 'index') ORDER BY "
                   "type DESC, rowid")) {
          while (q.next())
            schema << q.value(0).toString();
        } else {
          why = q.lastError().text();
        }
      }
      if (why.isEmpty() && schema.isEmpty()) why = "It holds no tables Systems and Preferences.";
      for (const QString& sql : schema)
        run(sql);
      // LIMIT 1 copies only the first row of each table.
      run("INSERT INTO main.Systems SELECT * FROM ro.Systems ORDER BY rowid LIMIT 1");
      run("INSERT INTO main.Preferences SELECT * FROM ro.Preferences ORDER BY rowid LIMIT 1");
      if (why.isEmpty()) {
        if (!q.exec("SELECT (SELECT count(*) FROM main.Systems), (SELECT count(*) FROM "
                    "main.Preferences)") ||
            !q.next())
          why = q.lastError().text();
        else if (q.value(0).toInt() != 1 || q.value(1).toInt() != 1)
          why = "It holds no default system or no preferences.";
      }
      // Rolling back on any error leaves the ".new" file without partial rows.
      if (why.isEmpty())
        run("COMMIT");
      else
        q.exec("ROLLBACK");
      q.exec("DETACH DATABASE ro");
      q.finish();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(conn);
  // Every error up to here is reported as a fault of the default data file.
  if (!why.isEmpty()) why = roName + " cannot be used: " + why;
  // The rename comes after the connection is closed and removed, and QFile::rename does not
  // overwrite an existing path.
  if (why.isEmpty() && !QFile::rename(tmp, path)) why = "Cannot create " + path;
  if (!why.isEmpty()) {
    // On any failure the temporary file goes, so path is never left half built.
    QFile::remove(tmp);
    return fail(why);
  }
  return true;
}

} // namespace lnw::suite
