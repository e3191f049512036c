/*
 * Hands out document numbers for each numbering series. Each kind has a row in counters;
 * DrawNumber locks it with SELECT … FOR UPDATE inside the caller's transaction, takes the larger
 * of the counter and the highest number already in the series' own table, adds one and writes it
 * back, so two connections drawing at once wait on the row lock instead of reading the same value.
 * PeekNumber computes the same next number without locking or writing. NumberCountersStep is an
 * upgrade step that creates the table and seeds each kind from its own table.
 */
#include "db/number_counters.h"

#include "db/connection.h"
#include "db/schema_upgrade.h"

#include <algorithm>

namespace bedrivo::db {

namespace {

constexpr unsigned kNoSuchTable = 1146;

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString MissingTableText() {
  return QStringLiteral("tabellen counters mangler; databasen må oppgraderes (bedrivo-cli database upgrade)");
}

// The counter row's value; *found false when the kind has no row yet.
bool CounterValue(Connection& c, const QString& kind, bool locking, qint64* value, bool* found, QString* error) {
  // A missing counters table (error 1146) gets a text that tells the user to upgrade the database.
  Result r;
  if (!c.queryParams(QStringLiteral("SELECT lastnumber FROM counters WHERE kind=?") +
                         (locking ? QStringLiteral(" FOR UPDATE") : QString()),
                     {kind}, r))
    return Fail(error, c.lastErrno() == kNoSuchTable ? MissingTableText() : c.lastError());
  *found = r.rowCount() > 0;
  *value = *found ? r.value(0, 0).toLongLong() : 0;
  return true;
}

}  // namespace

QStringList NumberKinds() {
  return {QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("offer"), QStringLiteral("po"),
          QStringLiteral("entries"), QStringLiteral("sale")};
}

bool LastNumberInTable(Connection& c, const QString& kind, qint64* last, QString* error) {
  // Unknown kinds are rejected here, so only the fixed names ever reach the statement built with
  // arg().
  if (!NumberKinds().contains(kind)) return Fail(error, QStringLiteral("ukjent nummerserie «%1»").arg(kind));
  Result r;
  if (kind == QLatin1String("entries")) {
    if (!c.query(QStringLiteral("SELECT entryno FROM entries WHERE entryno IS NOT NULL ORDER BY entryno DESC LIMIT 1"),
                 r))
      return Fail(error, c.lastError());
    *last = r.rowCount() ? r.value(0, 0).toLongLong() : 0;
    return true;
  }
  if (kind == QLatin1String("sale")) {
    // Counter sales: the sale number is the lines' usertag.
    if (!c.query(QStringLiteral("SELECT MAX(usertag) FROM items WHERE usertag>0"), r)) return Fail(error, c.lastError());
    *last = r.rowCount() ? r.value(0, 0).toLongLong() : 0;
    return true;
  }
  // The kind is one of the fixed names above, so it may stand in the statement.
  const QString sql = kind == QLatin1String("po")
                          ? QStringLiteral("SELECT ordernumber, id FROM po ORDER BY CAST(ordernumber AS "
                                           "DECIMAL(40,0)) DESC, id DESC LIMIT 1")
                          : QStringLiteral("SELECT ordernumber, id FROM `%1` ORDER BY id DESC LIMIT 1").arg(kind);
  if (!c.query(sql, r)) return Fail(error, c.lastError());
  if (r.rowCount() == 0) {
    *last = 0;
    return true;
  }
  bool ok = false;
  *last = r.value(0, 0).toString().trimmed().toLongLong(&ok);
  if (!ok)
    return Fail(error, QStringLiteral("nummeret «%1» på siste post (id %2) i %3 er ikke et heltall")
                           .arg(r.value(0, 0).toString(), r.value(0, 1).toString(), kind));
  return true;
}

bool DrawNumber(Connection& c, const QString& kind, qint64* next, QString* error) {
  // The FOR UPDATE lock only holds until the transaction ends, so a draw outside one would not
  // keep others out.
  if (!c.inTransaction()) return Fail(error, QStringLiteral("nummeret må trekkes i en transaksjon"));
  qint64 counter = 0, last = 0;
  bool found = false;
  if (!CounterValue(c, kind, true, &counter, &found, error)) return false;
  if (!found) {
    // A kind without its row (a row deleted by hand): made here, then locked as usual.
    if (!c.execParams(QStringLiteral("INSERT IGNORE INTO counters (kind, lastnumber) VALUES (?, 0)"), {kind}) ||
        !CounterValue(c, kind, true, &counter, &found, error))
      return Fail(error, c.lastError());
  }
  if (!LastNumberInTable(c, kind, &last, error)) return false;
  *next = std::max(counter, last) + 1;
  if (!c.execParams(QStringLiteral("UPDATE counters SET lastnumber=? WHERE kind=?"), {*next, kind}))
    return Fail(error, c.lastError());
  return true;
}

bool PeekNumber(Connection& c, const QString& kind, qint64* next, QString* error) {
  qint64 counter = 0, last = 0;
  bool found = false;
  if (!CounterValue(c, kind, false, &counter, &found, error) || !LastNumberInTable(c, kind, &last, error))
    return false;
  *next = std::max(counter, last) + 1;
  return true;
}

UpgradeStep NumberCountersStep() {
  UpgradeStep s;
  s.name = QStringLiteral("Nummerserier i tabellen counters (for databaseklynger)");
  // Needed when information_schema shows no counters table in the current database.
  s.needed = [](Connection& c, bool* needed, QString* error) {
    Result r;
    if (!c.query(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                "AND TABLE_NAME='counters'"),
                 r))
      return Fail(error, c.lastError());
    *needed = r.rowCount() == 0 || r.value(0, 0).toLongLong() == 0;
    return true;
  };
  s.run = [](Connection& c, const std::function<void(const QString&)>& progress, QString* error) {
    if (!c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS `counters` (`kind` varchar(20) NOT NULL, "
                               "`lastnumber` bigint(20) NOT NULL DEFAULT 0, PRIMARY KEY (`kind`)) "
                               "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=") +
                QString::fromLatin1(kTextCollation)))
      return Fail(error, c.lastError());
    for (const QString& kind : NumberKinds()) {
      qint64 last = 0;
      QString why;
      // A last number that is not a whole number seeds 0: drawing then says so, as before.
      if (!LastNumberInTable(c, kind, &last, &why)) last = 0;
      if (progress) progress(QStringLiteral("Nummerserie %1: siste nummer %2").arg(kind).arg(last));
      // GREATEST means running the step again never lowers a counter that has already moved on.
      if (!c.execParams(QStringLiteral("INSERT INTO counters (kind, lastnumber) VALUES (?, ?) "
                                       "ON DUPLICATE KEY UPDATE lastnumber=GREATEST(lastnumber, VALUES(lastnumber))"),
                        {kind, last}))
        return Fail(error, c.lastError());
    }
    return true;
  };
  return s;
}

}  // namespace bedrivo::db
