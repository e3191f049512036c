#include "db/schema_upgrade.h"

#include "db/connection.h"
#include "db/number_counters.h"
#include "db/rights.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/log.h"

#include <QSet>


namespace bedrivo::db {

namespace {

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString Collation() { return QString::fromLatin1(kTextCollation); }

// A name read from the server's catalogue, quoted as the server quotes it.
QString Quoted(QString name) { return QLatin1Char('`') + name.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

// Base tables of the current database with a text column or a default of another collation.
bool TablesOffCollation(Connection& c, QStringList* tables, QString* error) {
  Result r;
  const QString sql = QStringLiteral(
      "SELECT t.TABLE_NAME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA=DATABASE() "
      "AND t.TABLE_TYPE='BASE TABLE' AND (t.TABLE_COLLATION<>? OR EXISTS (SELECT 1 FROM "
      "information_schema.COLUMNS k WHERE k.TABLE_SCHEMA=t.TABLE_SCHEMA AND k.TABLE_NAME=t.TABLE_NAME "
      "AND k.COLLATION_NAME IS NOT NULL AND k.COLLATION_NAME<>?)) ORDER BY t.TABLE_NAME");
  if (!c.queryParams(sql, {Collation(), Collation()}, r)) return Fail(error, c.lastError());
  for (int i = 0; i < r.rowCount(); ++i) tables->append(r.value(i, 0).toString());
  return true;
}

bool DatabaseDefaultOff(Connection& c, bool* off, QString* error) {
  Result r;
  if (!c.query(QStringLiteral("SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                              "WHERE SCHEMA_NAME=DATABASE()"),
               r) ||
      r.rowCount() == 0)
    return Fail(error, c.lastError().isEmpty() ? QStringLiteral("Ingen database er valgt") : c.lastError());
  *off = r.value(0, 0).toString() != Collation();
  return true;
}

// A unique key whose texts would be equal under the new collation ("Aa" and "Å") would stop
// the conversion half way, leaving tables of two collations that cannot be joined. Such
// rows are found before anything is changed.
bool UniqueKeysStayUnique(Connection& c, const QStringList& tables, QString* error) {
  Result keys;
  if (!c.query(QStringLiteral("SELECT s.TABLE_NAME, s.INDEX_NAME, GROUP_CONCAT(s.COLUMN_NAME ORDER BY s.SEQ_IN_INDEX) "
                              "FROM information_schema.STATISTICS s WHERE s.TABLE_SCHEMA=DATABASE() AND s.NON_UNIQUE=0 "
                              "AND s.INDEX_NAME<>'PRIMARY' GROUP BY s.TABLE_NAME, s.INDEX_NAME"),
               keys))
    return Fail(error, c.lastError());
  for (int i = 0; i < keys.rowCount(); ++i) {
    const QString table = keys.value(i, 0).toString();
    if (!tables.contains(table)) continue;
    QStringList group;
    for (const QString& column : keys.value(i, 2).toString().split(QLatin1Char(',')))
      group << Quoted(column) + QStringLiteral(" COLLATE ") + Collation();
    Result dup;
    // Only text columns take a COLLATE; a key of numbers alone needs no check.
    Result types;
    if (!c.queryParams(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
                                      "AND TABLE_NAME=? AND COLLATION_NAME IS NULL AND FIND_IN_SET(COLUMN_NAME, ?)"),
                       {table, keys.value(i, 2).toString()}, types))
      return Fail(error, c.lastError());
    if (types.value(0, 0).toLongLong() > 0) continue;
    const QString sql = QStringLiteral("SELECT CONCAT_WS(', ', %1) FROM %2 GROUP BY %1 HAVING COUNT(*)>1 LIMIT 1")
                            .arg(group.join(QStringLiteral(", ")), Quoted(table));
    if (!c.query(sql, dup)) return Fail(error, c.lastError());
    if (dup.rowCount() > 0)
      return Fail(error, QStringLiteral("Tabellen %1 har verdier som blir like med norsk sortering (%2: «%3»). "
                                        "Rett dem og kjør oppgraderingen igjen; ingenting er endret.")
                             .arg(table, keys.value(i, 1).toString(), dup.value(0, 0).toString()));
  }
  return true;
}

UpgradeStep NorwegianCollation() {
  UpgradeStep s;
  s.name = QStringLiteral("Norsk sortering (utf8mb4_danish_ci) i alle teksttabeller");
  s.needed = [](Connection& c, bool* needed, QString* error) {
    bool off = false;
    if (!DatabaseDefaultOff(c, &off, error)) return false;
    QStringList tables;
    if (!TablesOffCollation(c, &tables, error)) return false;
    *needed = off || !tables.isEmpty();
    return true;
  };
  s.run = [](Connection& c, const std::function<void(const QString&)>& progress, QString* error) {
    QStringList tables;
    if (!TablesOffCollation(c, &tables, error) || !UniqueKeysStayUnique(c, tables, error)) return false;
    // New tables made later take the collation too (no name: the current database).
    if (!c.exec(QStringLiteral("ALTER DATABASE CHARACTER SET utf8mb4 COLLATE ") + Collation()))
      return Fail(error, c.lastError());
    for (const QString& table : tables) {
      if (progress) progress(QStringLiteral("Konverterer tabellen ") + table);
      if (!c.exec(QStringLiteral("ALTER TABLE ") + Quoted(table) +
                  QStringLiteral(" CONVERT TO CHARACTER SET utf8mb4 COLLATE ") + Collation()))
        return Fail(error, QStringLiteral("Tabellen ") + table + QStringLiteral(": ") + c.lastError());
    }
    return true;
  };
  return s;
}

// Indexes for the registers' default orders and filters: without them the server reads
// and sorts every row of a register before its first page shows.
struct RegisterIndex {
  const char* table;
  const char* name;
  const char* columns;
};
constexpr RegisterIndex kRegisterIndexes[] = {
    {"users", "defaultgroup_realname", "`defaultgroup`,`realname`"},
    // The contact list joins its company: the index must hold the join's column too.
    {"contact", "realname_companyid", "`realname`,`companyid`"},
    {"items", "date_mark", "`date`,`mark`"},
    // The consumption summary groups the lines by product (over a period): read from the
    // index alone, not row by row from the table (77 s against 1 s over a million lines).
    {"items", "productcode_consumption", "`productcode`,`orderid`,`date`,`itemcount`,`producttext`"},
    {"product", "productcode_shown", "`productcode`,`web`,`sale`,`rwx_all`"},
    {"project", "projectstatus_startdate", "`projectstatus`,`startdate`,`projectnumber`"},
    {"subproject", "project_systemnumber", "`project`,`systemnumber`"},
    // With the columns of the list's filter and the rights, so that the calendar's whole id
    // list comes from the index alone (a quarter of a second on 200,000 rows otherwise).
    {"calendar", "timetype_time_from_shown",
     "`timetype`,`time_from`,`event_type`,`user`,`usergroup`,`rwx_group`,`rwx_all`"},
    // The start page's open to-do items, also those naming the user among the persons
    // (a condition no index serves): 40 ms against 150 ms on 200,000 rows.
    {"calendar", "event_type_status_userid", "`event_type`,`status`,`userid`"},
    {"asset", "assetnumber_status", "`assetnumber`,`status`"},
    {"entries", "entryno_entrydate", "`entryno`,`entrydate`"},
    {"news", "status_newsdate", "`status`,`newsdate`"},
    {"banner", "time_from", "`time_from`"},
};

// The indexes above that an existing table lacks, as "table.name".
bool MissingRegisterIndexes(Connection& c, QList<const RegisterIndex*>* missing, QString* error) {
  Result tables, indexes;
  if (!c.query(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                              "AND TABLE_TYPE='BASE TABLE'"),
               tables) ||
      !c.query(QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                              "WHERE TABLE_SCHEMA=DATABASE()"),
               indexes))
    return Fail(error, c.lastError());
  QSet<QString> haveTables, haveIndexes;
  for (int i = 0; i < tables.rowCount(); ++i) haveTables.insert(tables.value(i, 0).toString().toLower());
  for (int i = 0; i < indexes.rowCount(); ++i)
    haveIndexes.insert(indexes.value(i, 0).toString().toLower() + QLatin1Char('.') +
                       indexes.value(i, 1).toString().toLower());
  for (const RegisterIndex& x : kRegisterIndexes) {
    const QString table = QString::fromLatin1(x.table);
    if (haveTables.contains(table) && !haveIndexes.contains(table + QLatin1Char('.') + QString::fromLatin1(x.name)))
      missing->append(&x);
  }
  return true;
}

UpgradeStep RegisterIndexes() {
  UpgradeStep s;
  s.name = QStringLiteral("Indekser for registrenes sortering og filtre");
  s.needed = [](Connection& c, bool* needed, QString* error) {
    QList<const RegisterIndex*> missing;
    if (!MissingRegisterIndexes(c, &missing, error)) return false;
    *needed = !missing.isEmpty();
    return true;
  };
  s.run = [](Connection& c, const std::function<void(const QString&)>& progress, QString* error) {
    QList<const RegisterIndex*> missing;
    if (!MissingRegisterIndexes(c, &missing, error)) return false;
    for (const RegisterIndex* x : missing) {
      const QString table = QString::fromLatin1(x->table);
      if (progress) progress(QStringLiteral("Lager indeksen ") + QString::fromLatin1(x->name) +
                             QStringLiteral(" i tabellen ") + table);
      if (!c.exec(QStringLiteral("ALTER TABLE ") + Quoted(table) + QStringLiteral(" ADD INDEX ") +
                  Quoted(QString::fromLatin1(x->name)) + QStringLiteral(" (") + QString::fromLatin1(x->columns) +
                  QLatin1Char(')')))
        return Fail(error, QStringLiteral("Tabellen ") + table + QStringLiteral(": ") + c.lastError());
    }
    return true;
  };
  return s;
}

// The archive keeps a checksum of each stored file, compared when the file is stored.
UpgradeStep DocumentChecksums() {
  UpgradeStep s;
  s.name = QStringLiteral("Kontrollsum for dokumentarkivets filer");
  const auto missing = [](Connection& c, bool* needed, QString* error) {
    Result r;
    if (!c.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                "AND TABLE_NAME='document'), (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='document' AND COLUMN_NAME='document_sha256')"),
                 r))
      return Fail(error, c.lastError());
    *needed = r.value(0, 0).toInt() > 0 && r.value(0, 1).toInt() == 0;
    return true;
  };
  s.needed = missing;
  s.run = [](Connection& c, const std::function<void(const QString&)>&, QString* error) {
    if (!c.exec(QStringLiteral("ALTER TABLE `document` ADD COLUMN `document_sha256` char(64) DEFAULT NULL")))
      return Fail(error, QStringLiteral("Tabellen document: ") + c.lastError());
    return true;
  };
  return s;
}

}  // namespace

// The steps that make a database ready for a cluster, after every other step.
static QList<UpgradeStep> WithClusterSteps(QList<UpgradeStep> steps) {
  steps.append(NumberCountersStep());
  return steps;
}

const QList<UpgradeStep>& UpgradeSteps() {
  static const QList<UpgradeStep> steps = WithClusterSteps({NorwegianCollation(), RegisterIndexes(), DocumentChecksums()});
  return steps;
}

bool PendingUpgradeSteps(Connection& c, QStringList* names, QString* error) {
  names->clear();
  for (const UpgradeStep& s : UpgradeSteps()) {
    bool needed = false;
    if (!s.needed(c, &needed, error)) return false;
    if (needed) names->append(s.name);
  }
  return true;
}

bool UpgradeDatabase(Connection& c, const std::function<void(const QString&)>& progress, QString* error) {
  for (const UpgradeStep& s : UpgradeSteps()) {
    bool needed = false;
    QString why;
    if (!s.needed(c, &needed, &why)) return Fail(error, s.name + QStringLiteral(": ") + why);
    if (!needed) continue;
    if (progress) progress(s.name);
    WriteLog(QStringLiteral("Oppgraderer databasen: ") + s.name);
    if (!s.run(c, progress, &why)) {
      WriteLog(QStringLiteral("FEIL: Oppgradering av databasen: ") + s.name + QStringLiteral(": ") + why);
      return Fail(error, s.name + QStringLiteral(": ") + why);
    }
  }
  return true;
}

bool OfferDatabaseUpgrade(Connection& c) {
  if (!c.isOpen() || !db::CanAdmin(QStringLiteral("users"))) return false;
  QStringList pending;
  QString error;
  if (!PendingUpgradeSteps(c, &pending, &error)) {
    WriteLog(QStringLiteral("FEIL: Kan ikke se om databasen trenger oppgradering: ") + error);
    return false;
  }
  if (pending.isEmpty()) return true;
  const QString question = QStringLiteral("Databasen er laget av en eldre versjon av programmet og trenger:\n- ") +
                           pending.join(QStringLiteral("\n- ")) + QStringLiteral("\n\nOppgradere databasen nå?");
  if (!AskYesNo(question, true)) {
    WriteLog(QStringLiteral("ADVARSEL: Databasen er ikke oppgradert: ") + pending.join(QStringLiteral(", ")));
    return false;
  }
  bool ok = false;
  {
    WaitCursor wait;
    ok = UpgradeDatabase(c, nullptr, &error);
  }
  if (!ok) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Oppgraderingen av databasen stoppet:\n") + error);
    return false;
  }
  ShowMessage(QStringLiteral("Oppgradering"), QStringLiteral("Databasen er oppgradert."));
  return true;
}

}  // namespace bedrivo::db
