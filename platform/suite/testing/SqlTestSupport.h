// Reading a project database directly, for tests that check what was stored.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace lnw::suite::test {

// Runs a query on a database file and gives the first value (invalid when the
// file cannot be opened or the query gives no row).
inline QVariant scalar(const QString& path, const QString& sql) {
  const QString name = QUuid::createUuid().toString();
  QVariant v;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) v = q.value(0);
    }
  }
  QSqlDatabase::removeDatabase(name);
  return v;
}

} // namespace lnw::suite::test
