/*
 * Loads generated demo data into the database a connection is on. It first checks that every
 * column the demo writes exists and that the non-appending tables are empty. It then settles
 * whether rows go as bulk files or as INSERTs, builds the DemoState and runs the make, plan and
 * write steps in a fixed order. When any step fails, cleanUp empties what the load filled and
 * removes the staff and groups it added. Bulk loads run on a second connection bound to a private
 * temporary folder and fall back to the given connection.
 */
#include "demo/demo_data.h"

#include "demo/demo_state.h"
#include "demo/demo_tables.h"
#include "db/sql_literals.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace bedrivo::demo {

namespace {

// Every column the demo data writes must exist, and the registers must be empty: the
// generated rows carry their own ids and the links between them.
bool checkDatabase(db::Connection& c, QString* why) {
  db::Result cols;
  if (!c.query(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA=DATABASE()"),
               cols)) {
    *why = c.lastError();
    return false;
  }
  QHash<QString, QSet<QString>> have;
  // Names are lower-cased on both sides, so tables and columns match in whatever case the server
  // reports them.
  for (int i = 0; i < cols.rowCount(); ++i)
    have[cols.value(i, 0).toString().toLower()].insert(cols.value(i, 1).toString().toLower());
  QStringList missing;
  for (const DemoTable& t : DemoTables()) {
    const auto table = have.constFind(t.name.toLower());
    if (table == have.constEnd()) {
      missing << t.name;
      continue;
    }
    for (const QString& col : t.columns)
      if (!table->contains(col.toLower())) missing << t.name + QLatin1Char('.') + col;
  }
  if (!missing.isEmpty()) {
    *why = QStringLiteral("databasen mangler tabeller eller kolonner som eksempeldataene fyller: ") +
           missing.join(QStringLiteral(", "));
    return false;
  }
  QStringList filled;
  for (const DemoTable& t : DemoTables()) {
    // Tables marked appends may already hold rows; only the others must be empty.
    if (t.appends) continue;
    db::Result r;
    if (!c.query(QStringLiteral("SELECT 1 FROM ") + db::SqlIdent(t.name) + QStringLiteral(" LIMIT 1"), r)) {
      *why = c.lastError();
      return false;
    }
    if (r.rowCount() > 0) filled << t.name;
  }
  if (!filled.isEmpty()) {
    *why = QStringLiteral("databasen har allerede data i ") + filled.join(QStringLiteral(", ")) +
           QStringLiteral("; eksempeldata legges bare i tomme registre");
    return false;
  }
  return true;
}

// LOAD DATA LOCAL INFILE when both the client and the server allow it, else INSERT.
LoadMethod settleMethod(db::Connection& c, const DemoOptions& o, QString* note) {
  if (o.method != LoadMethod::Auto) return o.method;
  QTemporaryFile f((o.tempFolder.isEmpty() ? QDir::tempPath() : o.tempFolder) +
                   QStringLiteral("/bedrivo-demo-XXXXXX.tsv"));
  // A failure to write the probe file or to create the probe table falls back to INSERT with no
  // note; only a refused LOAD DATA leaves the server's message in *note.
  if (!f.open() || f.write("1\n") != 2 || !f.flush()) return LoadMethod::Insert;
  if (!c.exec(QStringLiteral("CREATE TEMPORARY TABLE bedrivo_demo_probe (a INT)"))) return LoadMethod::Insert;
  const bool ok = c.exec(QStringLiteral("LOAD DATA LOCAL INFILE ") + db::SqlText(f.fileName()) +
                         QStringLiteral(" INTO TABLE bedrivo_demo_probe (a)"));
  if (!ok) *note = c.lastError();
  // The probe table is dropped whatever the result, and the temporary file is removed when f
  // leaves scope.
  c.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS bedrivo_demo_probe"));
  return ok ? LoadMethod::LoadDataLocal : LoadMethod::Insert;
}

// Takes out everything the load wrote: the registers were empty before it, staff and
// groups get back to their highest id before it.
void cleanUp(DemoState& st) {
  for (const DemoTable& t : DemoTables()) {
    if (t.appends) continue;
    st.c.exec(QStringLiteral("TRUNCATE TABLE ") + db::SqlIdent(t.name));
  }
  // These three tables are emptied only when st.filledTables names them.
  for (const char* table : {"deviations", "asset", "certificate"})
    if (st.filledTables.contains(QString::fromLatin1(table)))
      st.c.exec(QStringLiteral("TRUNCATE TABLE ") + QString::fromLatin1(table));
  // Staff and groups above the highest ids read before the load are deleted. If a table was empty,
  // MAX(id) is NULL, toInt gives 0, and every row with a positive id goes. The exec results are
  // not checked, so one failing statement does not stop the rest.
  st.c.execParams(QStringLiteral("DELETE FROM users WHERE id>?"), {st.usersBefore});
  st.c.execParams(QStringLiteral("DELETE FROM `groups` WHERE id>?"), {st.groupsBefore});
}

}  // namespace

// Matches only the exact lower-case words; *size is left as it was on false.
bool ParseDemoSize(const QString& text, DemoSize* size) {
  if (text == QLatin1String("small")) *size = DemoSize::Small;
  else if (text == QLatin1String("large")) *size = DemoSize::Large;
  else return false;
  return true;
}

bool LoadDemoData(db::Connection& c, DemoSize size, const std::function<void(const QString&)>& progress,
                  QString* error) {
  DemoOptions o;
  o.size = size;
  return LoadDemoData(c, o, progress, error);
}

namespace {

bool load(db::Connection& c, const DemoOptions& options, const std::function<void(const QString&)>& progress,
          QString* error) {
  // Every message gets the "Eksempeldata: " prefix; a null error pointer is allowed.
  const auto failed = [error](const QString& why) {
    if (error) *error = QStringLiteral("Eksempeldata: ") + why;
    return false;
  };
  db::Result r;
  if (!c.query(QStringLiteral("SELECT DATABASE(), (SELECT MAX(id) FROM users), (SELECT MAX(id) FROM `groups`)"), r))
    return failed(c.lastError());
  const QString database = r.value(0, 0).toString();
  // DATABASE() is NULL when no database is chosen, which reads as an empty string here.
  if (database.isEmpty()) return failed(QStringLiteral("ingen database er valgt"));
  QString why;
  if (!checkDatabase(c, &why)) return failed(why);

  DemoState st(c, options, progress);
  // Kept for cleanUp, which deletes every user and group with a higher id.
  st.usersBefore = r.value(0, 1).toInt();
  st.groupsBefore = r.value(0, 2).toInt();
  QString note;
  st.method = settleMethod(c, options, &note);
  if (progress) {
    progress(QStringLiteral("Eksempeldata (%1, per %2) til databasen %3 med %4")
                 .arg(options.size == DemoSize::Large ? QStringLiteral("large") : QStringLiteral("small"),
                      st.today.toString(QStringLiteral("dd.MM.yyyy")), database,
                      st.method == LoadMethod::LoadDataLocal ? QStringLiteral("LOAD DATA LOCAL INFILE")
                                                             : QStringLiteral("INSERT")));
    if (!note.isEmpty()) progress(QStringLiteral("Tjeneren tar ikke imot lokale filer (%1)").arg(note));
  }

  // WriteDocumentLines must precede WriteDocuments and WriteCalendar: it adds up the document sums
  // that WriteDocuments writes, puts the order hours into st.calendar, and collects the products'
  // stock figures and the postings. The && chain stops at the first failing writer.
  MakeHolidays(st);
  bool ok = MakeStaff(st) && MakeCompanies(st);
  if (ok) {
    PlanProducts(st);
    PlanProjects(st);
    PlanDocuments(st);
    ok = WriteDocumentLines(st) && WriteDocuments(st) && WriteProducts(st) && WriteCalendar(st) &&
         WriteProjects(st) && WriteLedger(st) && WriteQuality(st);
  }
  // The owner's own company is the one the printouts name.
  if (ok && !c.execParams(QStringLiteral("UPDATE users SET companyid=1 WHERE id=? AND (companyid IS NULL OR companyid=0)"),
                          {st.owner}))
    ok = st.fail(c.lastError());
  // A failure in any step, including the owner update, undoes the whole load.
  if (!ok) {
    cleanUp(st);
    return failed(st.error + QStringLiteral(" (ingenting av eksempeldataene er beholdt)"));
  }
  return true;
}

}  // namespace

bool LoadDemoData(db::Connection& c, const DemoOptions& options, const std::function<void(const QString&)>& progress,
                  QString* error) {
  // Insert needs no local files and runs straight on the caller's connection.
  if (options.method == LoadMethod::Insert) return load(c, options, progress, error);
  // Bulk files go through a connection of their own, the only one that lets the server
  // read files here, and only those of a private folder made for this load.
  db::Result r;
  const QString database = c.query(QStringLiteral("SELECT DATABASE()"), r) && r.rowCount() ? r.value(0, 0).toString()
                                                                                             : QString();
  QTemporaryDir folder((options.tempFolder.isEmpty() ? QDir::tempPath() : options.tempFolder) +
                       QStringLiteral("/bedrivo-demo-XXXXXX"));
  // Without a database name, a usable temporary folder or an open second connection, the load runs
  // on `c` with the options as given, and Auto then probes local files there.
  if (!database.isEmpty() && folder.isValid()) {
    db::ConnectionParams p = c.params();
    p.database = database;
    p.localInfileFolder = folder.path();
    db::Connection loader;
    if (loader.open(p)) {
      DemoOptions o = options;
      // Bulk files are then written inside the folder the loader lets the server read; the folder
      // is removed when `folder` leaves scope.
      o.tempFolder = folder.path();
      return load(loader, o, progress, error);
    }
  }
  return load(c, options, progress, error);
}

}  // namespace bedrivo::demo
