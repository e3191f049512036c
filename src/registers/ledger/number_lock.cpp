/*
 * Wraps the server's named locks (IS_USED_LOCK, GET_LOCK, RELEASE_LOCK) used for drawing numbers.
 * Each lock is named by database and purpose through NumberLockName, so taking and releasing agree
 * on the name.
 */
#include "registers/ledger/number_lock.h"

#include "db/connection.h"
#include "foundation/log.h"

#include <QCryptographicHash>

namespace bedrivo::ledger {

QString NumberLockName(const db::Connection& c, const QString& what) {
  QString database = c.params().database;
  const QString name = QStringLiteral("bedrivo.%1.%2").arg(database, what);
  // 64 characters is the server's limit for a lock name.
  if (name.size() <= 64) return name;
  // Long database names are shortened to a digest, still one name per database.
  database = QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex());
  return QStringLiteral("bedrivo.%1.%2").arg(database, what).left(64);
}

bool TakeNumberLock(db::Connection& c, const QString& what, int seconds, QString* error) {
  const QString name = NumberLockName(c, what);
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"), {name}, r)) {
    if (error) *error = c.lastError();
    return false;
  }
  // Already held by this connection: the lock is not taken again.
  if (r.rowCount() > 0 && r.value(0, 0).toInt() == 1) return true;
  if (!c.queryParams(QStringLiteral("SELECT GET_LOCK(?, ?)"), {name, seconds}, r)) {
    if (error) *error = c.lastError();
    return false;
  }
  // GET_LOCK gives 1 when the lock is taken, 0 on a timeout and NULL on an error; only 1 counts.
  if (r.rowCount() > 0 && !r.value(0, 0).isNull() && r.value(0, 0).toInt() == 1) return true;
  if (error)
    *error = QStringLiteral("En annen arbeidsstasjon holder nummereringen (%1) i over %2 sekunder").arg(what).arg(seconds);
  return false;
}

void ReleaseNumberLock(db::Connection& c, const QString& what) {
  // With the connection closed there is no session to release from.
  if (!c.isOpen()) return;
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT RELEASE_LOCK(?)"), {NumberLockName(c, what)}, r))
    WriteLog(QStringLiteral("DB: kan ikke frigi nummerlåsen ") + what + QStringLiteral(": ") + c.lastError());
}

}  // namespace bedrivo::ledger
