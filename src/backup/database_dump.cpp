/*
 * Makes and restores database backups by running the MariaDB or MySQL command-line tools as child
 * processes. RunDump streams the dump tool's output through Sink into a ".part" file, plain or
 * gzip, and counts INSERT rows per table with RowCounter, while a progress callback may cancel. It
 * then appends the accounts' CREATE USER and GRANT statements as comments and a trailing row-count
 * comment, and renames the part file over the target. RestoreDump recognises a backup by that
 * trailer (DumpRowCounts), recreates the database and pipes the file to the client tool. It then
 * compares COUNT(*) per table with the trailer and can replay the account statements read by
 * DumpAccountStatements. OptionFile hands both tools the login in a temporary owner-only file.
 */
#include "backup/database_dump.h"

#include "db/sql_literals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <zlib.h>

#include <cstring>

namespace bedrivo::backup {

namespace {

// The first name in the list that is on the PATH wins, so the MariaDB tool is preferred; none
// found gives an empty string, which callers turn into an error.
QString Found(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(n));
    if (!path.isEmpty()) return path;
  }
  return QString();
}

// A value of an option file, quoted so that any character of a password survives.
QString OptionValue(const QString& v) {
  QString out = v;
  // Backslashes are doubled before quotes are escaped; the other order would double the backslash
  // just added for a quote. Example: a"b\c becomes "a\"b\\c".
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// The connection's login for the tools, in a private folder, readable by this user only.
class OptionFile {
 public:
  // On any failure path_ stays empty, so ok() is false; the file goes away with dir_ when the
  // object is destroyed, since QTemporaryDir removes itself by default.
  explicit OptionFile(const db::ConnectionParams& p) {
    if (!dir_.isValid()) return;
    path_ = dir_.filePath(QStringLiteral("client.cnf"));
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) {
      path_.clear();
      return;
    }
    // The permissions are narrowed before any text, password included, is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("[client]\n");
    if (!p.user.isEmpty()) text += QStringLiteral("user=") + OptionValue(p.user) + QLatin1Char('\n');
    if (!p.password.isEmpty()) text += QStringLiteral("password=") + OptionValue(p.password) + QLatin1Char('\n');
    // A socket wins over host and port; when nodes are given, the first node's host and port
    // replace p.host and p.port, and a port of 0 is left out for the tool's default.
    if (!p.socket.isEmpty()) {
      text += QStringLiteral("socket=") + OptionValue(p.socket) + QLatin1Char('\n');
    } else {
      const QString host = !p.nodes.empty() ? p.nodes.front().host : p.host;
      const unsigned port = !p.nodes.empty() ? p.nodes.front().port : p.port;
      if (!host.isEmpty()) text += QStringLiteral("host=") + OptionValue(host) + QLatin1Char('\n');
      if (port != 0) text += QStringLiteral("port=") + QString::number(port) + QLatin1Char('\n');
      // protocol=tcp keeps the tool on TCP even for the host "localhost", which the MySQL clients
      // would otherwise read as a socket connection.
      text += QStringLiteral("protocol=tcp\n");
    }
    f.write(text.toUtf8());
  }
  // The MySQL tools accept --defaults-extra-file only as their first option, so both callers put
  // it first in the argument list.
  QString argument() const { return QStringLiteral("--defaults-extra-file=") + path_; }
  bool ok() const { return !path_.isEmpty(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// Writes plain or gzip.
class Sink {
 public:
  // In gzip mode file_ only supplies the name; gzopen opens the path itself at compression level
  // 6.
  Sink(const QString& path, bool gzip) : gzip_(gzip), file_(path) {}
  // Closing in the destructor covers the early returns in RunDump; close() may run twice because a
  // second call finds the file closed or gz_ null and returns true.
  ~Sink() { close(); }
  bool open() {
    if (!gzip_) return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    gz_ = gzopen(QFile::encodeName(file_.fileName()).constData(), "wb6");
    return gz_ != nullptr;
  }
  bool write(const QByteArray& data) {
    if (data.isEmpty()) return true;
    if (!gzip_) return file_.write(data) == data.size();
    // gzwrite returns the count of uncompressed bytes taken, or 0 on error, so anything but the
    // full size counts as a failed write.
    return gzwrite(gz_, data.constData(), static_cast<unsigned>(data.size())) == data.size();
  }
  bool close() {
    if (!gzip_) {
      if (!file_.isOpen()) return true;
      const bool ok = file_.flush();
      file_.close();
      return ok;
    }
    if (!gz_) return true;
    const bool ok = gzclose(gz_) == Z_OK;
    gz_ = nullptr;
    return ok;
  }

 private:
  bool gzip_;
  QFile file_;
  gzFile gz_ = nullptr;
};

// These markers are written into the dump and matched by prefix when reading it back, so the
// writer and both readers depend on the same text.
const char* const kRowsComment = "-- Bedrivo rader:";
const char* const kAccountsComment = "-- Bedrivo brukere fra databasen ";
const char* const kAccountComment = "-- Bedrivo bruker: ";

// The accounts with rights on the connection's database: CREATE USER IF NOT EXISTS and
// their GRANT statements (on this database and server-wide; USAGE alone is left out).
// False with *why when the login may not read them.
bool AccountStatements(const db::ConnectionParams& params, QStringList* out, int* accounts, QString* why) {
  // Uses a connection of its own; *accounts counts users, not statements.
  db::Connection c;
  if (!c.open(params)) {
    *why = c.lastError();
    return false;
  }
  QString escaped = params.database;
  // An underscore is a wildcard in the Db column of the grant tables and is often stored escaped,
  // so both spellings of the name are queried.
  escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  db::Result who;
  if (!c.queryParams(QStringLiteral("SELECT User, Host FROM mysql.db WHERE Db IN (?, ?) UNION "
                                    "SELECT User, Host FROM mysql.tables_priv WHERE Db IN (?, ?) ORDER BY 1, 2"),
                     {params.database, escaped, params.database, escaped}, who)) {
    *why = QStringLiteral("kontoen kan ikke lese brukerkontoene (%1)").arg(c.lastError());
    return false;
  }
  *accounts = 0;
  for (int i = 0; i < who.rowCount(); ++i) {
    const QString user = who.value(i, 0).toString();
    // Anonymous accounts (empty user), root and mariadb.sys are skipped.
    if (user.isEmpty() || user == QLatin1String("root") || user == QLatin1String("mariadb.sys")) continue;
    const QString account = db::SqlText(user) + QLatin1Char('@') + db::SqlText(who.value(i, 1).toString());
    db::Result create, grants;
    if (!c.query(QStringLiteral("SHOW CREATE USER ") + account, create) || create.rowCount() == 0 ||
        !c.query(QStringLiteral("SHOW GRANTS FOR ") + account, grants)) {
      *why = QStringLiteral("kontoen kan ikke lese brukerkontoene (%1)").arg(c.lastError());
      return false;
    }
    QString statement = create.value(0, 0).toString();
    // Offset 12 is just past "CREATE USER ", so replaying the statement on a server that already
    // has the account does not fail.
    if (statement.startsWith(QLatin1String("CREATE USER ")) && !statement.startsWith(QLatin1String("CREATE USER IF NOT EXISTS ")))
      statement.insert(12, QStringLiteral("IF NOT EXISTS "));
    *out << statement;
    for (int g = 0; g < grants.rowCount(); ++g) {
      const QString grant = grants.value(g, 0).toString();
      if (grant.startsWith(QLatin1String("GRANT USAGE ON *.* "))) continue;
      *out << grant;
    }
    ++*accounts;
  }
  return true;
}

bool RunDump(const db::ConnectionParams& params, const QStringList& tables, const QStringList& base, bool one,
             const QString& file, const DumpOptions& options, DumpResult* result, QString* error) {
  // Every failure goes through fail, which sets *error when given and returns false.
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString tool = DumpTool();
  if (tool.isEmpty()) return fail(QStringLiteral("Finner ikke mariadb-dump (eller mysqldump) på maskinen"));
  OptionFile login(params);
  if (!login.ok()) return fail(QStringLiteral("Kan ikke lage en midlertidig fil for påloggingen"));
  // The dump is written beside the target under a ".part" name; the target is replaced only after
  // a complete, successful run.
  const QString part = file + QStringLiteral(".part");
  QDir().mkpath(QFileInfo(file).absolutePath());
  DumpResult made;
  // tables includes views, so progress is reported as done out of tables plus views.
  made.tables = static_cast<int>(tables.size());
  {
    Sink sink(part, options.compress);
    if (!sink.open()) return fail(QStringLiteral("Kan ikke skrive ") + part);
    // The dump holds every row and the accounts' password hashes: for this user only.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // --single-transaction reads one consistent snapshot, --quick streams rows without buffering
    // whole tables, and --hex-blob writes binary columns as hex.
    QStringList args{login.argument(), QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                     QStringLiteral("--routines"), QStringLiteral("--triggers"), QStringLiteral("--hex-blob"),
                     QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--no-tablespaces"),
                     params.database};
    // With one, only the named table follows the database; otherwise the whole database is dumped.
    if (one) args << tables;
    QProcess p;
    p.start(tool, args);
    if (!p.waitForStarted(30000)) return fail(QStringLiteral("Kan ikke starte ") + tool);
    QByteArray pending;
    RowCounter counter;
    int done = 0;
    bool cancelled = false, written = true;
    // Only whole lines are passed on: everything up to the last newline is written and counted,
    // and the rest waits in pending, e.g. "a\nb" writes "a\n" and keeps "b"; with last the
    // unterminated remainder goes too, and an empty pending returns at once.
    const auto consume = [&](bool last) {
      pending += p.readAllStandardOutput();
      qsizetype end = pending.lastIndexOf('\n');
      if (last) end = pending.size() - 1;
      if (end < 0) return;
      const QByteArray chunk = pending.left(end + 1);
      pending.remove(0, end + 1);
      // Once a write fails, written stays false and the short-circuit skips every later write.
      written = written && sink.write(chunk);
      // Rows and tables as the tool writes them, line by line.
      qsizetype start = 0;
      while (start < chunk.size()) {
        qsizetype nl = chunk.indexOf('\n', start);
        if (nl < 0) nl = chunk.size();
        const QByteArray line = chunk.mid(start, nl - start);
        start = nl + 1;
        counter.feed(line);
        // Each table or view header advances progress by one, capped at the table total; a
        // callback returning false sets cancelled.
        if (line.startsWith("-- Table structure for table ") || line.startsWith("-- Temporary table structure for view ")) {
          ++done;
          if (options.progress && !options.progress(std::min(done, made.tables), made.tables)) cancelled = true;
        }
      }
    };
    // Polls the tool every 200 ms; cancelling or a failed write kills it and leaves the loop.
    while (p.state() != QProcess::NotRunning) {
      p.waitForReadyRead(200);
      consume(false);
      if (cancelled || !written) {
        p.kill();
        p.waitForFinished();
        break;
      }
    }
    // After a normal end the last output, including a final line without a newline, is taken in.
    if (!cancelled && written) consume(true);
    for (auto it = counter.rows().cbegin(); it != counter.rows().cend(); ++it) made.rows[it.key()] += it.value();
    // Tables the tool wrote without rows count 0.
    for (const QString& t : base)
      if (!made.rows.contains(t)) made.rows.insert(t, 0);
    // The accounts of a whole-database dump, read after the snapshot was written.
    QByteArray accounts;
    // Accounts are added only to a complete whole-database dump; an unreadable account list does
    // not fail the dump but is noted in accountsNote and in the comment.
    if (!one && !cancelled && written && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
      QStringList statements;
      QString why;
      accounts = kAccountsComment + db::SqlIdent(params.database).toUtf8();
      if (AccountStatements(params, &statements, &made.accounts, &why)) {
        accounts += ": " + QByteArray::number(made.accounts) + '\n';
        // Line breaks inside a statement become spaces so that each statement stays on one comment
        // line, as DumpAccountStatements reads them line by line.
        for (QString st : statements) accounts += kAccountComment + st.replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + ";\n";
      } else {
        made.accountsNote = why;
        accounts += ": ikke med, " + why.toUtf8().replace('\n', ' ') + '\n';
      }
      written = sink.write(accounts);
    }
    // The trailer is the file's last line, e.g. "-- Bedrivo rader: kunde=12 vare=0", in QMap key
    // order; RestoreDump refuses files without it.
    QByteArray trailer = kRowsComment;
    for (auto it = made.rows.cbegin(); it != made.rows.cend(); ++it)
      trailer += ' ' + it.key().toUtf8() + '=' + QByteArray::number(it.value());
    written = written && sink.write(trailer + '\n');
    // The sink is closed before the exit check so that a failed final gzip flush also counts as a
    // failed write.
    const bool closed = sink.close();
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (cancelled || !written || !closed || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      // On any failure the part file is removed and an existing target is left untouched.
      QFile::remove(part);
      if (cancelled) return fail(QStringLiteral("Avbrutt"));
      if (!written || !closed) return fail(QStringLiteral("Kan ikke skrive ") + part);
      return fail(err.isEmpty() ? tool + QStringLiteral(" feilet") : err);
    }
  }
  // The new dump takes the old one's place only now.
  if (QFile::exists(file) && !QFile::remove(file)) {
    QFile::remove(part);
    return fail(QStringLiteral("Kan ikke erstatte ") + file);
  }
  if (!QFile::rename(part, file)) return fail(QStringLiteral("Kan ikke gi filen navnet ") + file);
  if (result) *result = made;
  return true;
}

// The database's own tables and views; *base gets the base tables only (views hold no
// rows of their own).
bool TableList(const db::ConnectionParams& params, QStringList* tables, QString* error, QStringList* base = nullptr) {
  // tables gets tables and views for dumping; base only base tables, which later get a zero row
  // count when the dump has no INSERT for them.
  db::Connection c;
  if (!c.open(params)) {
    if (error) *error = c.lastError();
    return false;
  }
  db::Result r;
  if (!c.query(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE "
                              "TABLE_SCHEMA=DATABASE() ORDER BY TABLE_NAME"),
               r)) {
    if (error) *error = c.lastError();
    return false;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    *tables << r.value(i, 0).toString();
    if (base && r.value(i, 1).toString() == QLatin1String("BASE TABLE")) *base << r.value(i, 0).toString();
  }
  return true;
}

}  // namespace

QString DumpTool() { return Found({"mariadb-dump", "mysqldump"}); }
// Same lookup for the client tool that RestoreDump feeds the dump to.
QString ClientTool() { return Found({"mariadb", "mysql"}); }

// State lasts across calls: inInsert_ stays set while one INSERT runs over several lines. 13 is
// the length of "INSERT INTO `" and 7 that of " VALUES", so i starts just after the keyword.
void RowCounter::feed(const QByteArray& line) {
  qsizetype i = 0;
  if (!inInsert_) {
    if (!line.startsWith("INSERT INTO `")) return;
    const qsizetype nameEnd = line.indexOf('`', 13);
    if (nameEnd < 0) return;
    table_ = QString::fromUtf8(line.mid(13, nameEnd - 13));
    const qsizetype values = line.indexOf(" VALUES", nameEnd);
    if (values < 0) return;
    inInsert_ = true;
    depth_ = 0;
    quoted_ = false;
    i = values + 7;
  }
  // The rows as the tool writes them: one statement over one or many lines; strings keep
  // their line breaks escaped, so a line never ends inside one.
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted_) {
      if (c == '\\') ++i;
      else if (c == '\'') quoted_ = false;
      continue;
    }
    if (c == '\'') quoted_ = true;
    else if (c == '(' && depth_++ == 0) ++rows_[table_];
    else if (c == ')') --depth_;
    else if (c == ';' && depth_ == 0) {
      inInsert_ = false;
      return;
    }
  }
}

// Counts the rows of one statement; it returns the count for the first table in key order and 0
// with an empty name when there is no INSERT.
qint64 InsertRows(const QByteArray& statement, QString* table) {
  RowCounter counter;
  for (const QByteArray& line : statement.split('\n')) counter.feed(line);
  if (table) *table = counter.rows().isEmpty() ? QString() : counter.rows().firstKey();
  return counter.rows().isEmpty() ? 0 : counter.rows().first();
}

bool DumpDatabase(const db::ConnectionParams& params, const QString& file, const DumpOptions& options,
                  DumpResult* result, QString* error) {
  QStringList tables, base;
  if (!TableList(params, &tables, error, &base)) return false;
  return RunDump(params, tables, base, false, file, options, result, error);
}

// The name is trimmed and matched case-insensitively, and the database's own spelling is used; a
// view gets an empty base list, so no zero entry is added for it.
bool DumpTable(const db::ConnectionParams& params, const QString& table, const QString& file,
               const DumpOptions& options, DumpResult* result, QString* error) {
  QStringList tables, base;
  if (!TableList(params, &tables, error, &base)) return false;
  QString found;
  for (const QString& t : tables)
    if (t.compare(table.trimmed(), Qt::CaseInsensitive) == 0) found = t;
  if (found.isEmpty()) {
    if (error) *error = QStringLiteral("Tabellen «%1» finnes ikke i databasen").arg(table);
    return false;
  }
  return RunDump(params, {found}, base.contains(found) ? QStringList{found} : QStringList{}, true, file, options,
                 result, error);
}

// gzgets fills at most 64 KiB at a time, so pieces are joined until the newline. The database name
// is taken between the opening backtick and "`:", with doubled backticks undone.
QStringList DumpAccountStatements(const QString& file, QString* database) {
  QStringList out;
  if (database) database->clear();
  gzFile in = gzopen(QFile::encodeName(file).constData(), "rb");
  if (!in) return out;
  QByteArray line;
  char buf[1 << 16];
  while (gzgets(in, buf, sizeof buf)) {
    line += buf;
    if (!line.endsWith('\n')) continue;  // a long line comes in pieces
    if (line.startsWith(kAccountsComment) && database) {
      const QByteArray rest = line.mid(static_cast<qsizetype>(std::strlen(kAccountsComment)));
      const qsizetype end = rest.indexOf("`:");
      if (rest.startsWith('`') && end > 0) *database = QString::fromUtf8(rest.mid(1, end - 1)).replace(QStringLiteral("``"), QStringLiteral("`"));
    } else if (line.startsWith(kAccountComment)) {
      QByteArray st = line.mid(static_cast<qsizetype>(std::strlen(kAccountComment))).trimmed();
      if (st.endsWith(';')) st.chop(1);
      out << QString::fromUtf8(st);
    }
    line.clear();
  }
  gzclose(in);
  return out;
}

QMap<QString, qint64> DumpRowCounts(const QString& file) {
  QMap<QString, qint64> out;
  gzFile in = gzopen(QFile::encodeName(file).constData(), "rb");  // reads plain files too
  if (!in) return out;
  QByteArray last;
  char buf[1 << 16];
  // The comment is the file's last line; gzgets reads line by line (long lines in pieces).
  while (gzgets(in, buf, sizeof buf)) {
    // If the marker occurs more than once, the last line that starts with it wins.
    if (std::strncmp(buf, kRowsComment, std::strlen(kRowsComment)) == 0) last = QByteArray(buf).trimmed();
  }
  gzclose(in);
  if (last.isEmpty()) return out;
  // Pairs are split at the last '=', and a pair with an empty name is dropped: "kunde=12 vare=0"
  // gives kunde 12 and vare 0.
  for (const QByteArray& pair : last.mid(static_cast<qsizetype>(std::strlen(kRowsComment))).trimmed().split(' ')) {
    const qsizetype eq = pair.lastIndexOf('=');
    if (eq > 0) out.insert(QString::fromUtf8(pair.left(eq)), pair.mid(eq + 1).toLongLong());
  }
  return out;
}

// Steps: check the name and the tool, make sure the file has a row trailer, and check the target
// for rows; refuse a target with rows unless replace is set. Then drop and create the database,
// pipe the file in, verify the row counts and optionally replay the account statements.
bool RestoreDump(const db::ConnectionParams& server, const QString& file, const QString& database,
                 const RestoreOptions& options, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!db::IsSqlIdent(database)) return fail(QStringLiteral("Ugyldig databasenavn: ") + database);
  const QString tool = ClientTool();
  if (tool.isEmpty()) return fail(QStringLiteral("Finner ikke mariadb (eller mysql) på maskinen"));
  const QMap<QString, qint64> expected = DumpRowCounts(file);
  if (expected.isEmpty()) return fail(QStringLiteral("Filen er ingen sikkerhetskopi fra Bedrivo: ") + file);
  db::ConnectionParams admin = server;
  // Connects without a default database because the target may not exist yet and is dropped below.
  admin.database.clear();
  db::Connection c;
  if (!c.open(admin)) return fail(c.lastError());
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA=?"),
                     {database}, r))
    return fail(c.lastError());
  bool holdsRows = false;
  // Stops at the first base table holding a row; views are not queried.
  for (int i = 0; i < r.rowCount() && !holdsRows; ++i) {
    if (r.value(i, 1).toString() != QLatin1String("BASE TABLE")) continue;
    db::Result n;
    if (!c.query(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(db::SqlIdent(database), db::SqlIdent(r.value(i, 0).toString())), n))
      return fail(c.lastError());
    holdsRows = n.rowCount() > 0;
  }
  if (holdsRows && !options.replace)
    return fail(QStringLiteral("Databasen %1 har data; velg en tom eller ny database (eller erstatt den)").arg(database));
  // Any table or view, even an empty one, makes the database be dropped, so that the dump's CREATE
  // statements meet no existing objects; a missing or empty database is only created.
  if ((holdsRows || r.rowCount() > 0) && !c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::SqlIdent(database)))
    return fail(c.lastError());
  if (!c.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_danish_ci")
                  .arg(db::SqlIdent(database))))
    return fail(c.lastError());

  db::ConnectionParams target = server;
  target.database = database;
  OptionFile login(target);
  if (!login.ok()) return fail(QStringLiteral("Kan ikke lage en midlertidig fil for påloggingen"));
  gzFile in = gzopen(QFile::encodeName(file).constData(), "rb");
  if (!in) return fail(QStringLiteral("Kan ikke lese ") + file);
  // total is the size on disk and gzoffset gives the position in the compressed file, so progress
  // compares like with like for plain and gzip files.
  const qint64 total = QFileInfo(file).size();
  QProcess p;
  p.start(tool, {login.argument(), QStringLiteral("--default-character-set=utf8mb4"), database});
  if (!p.waitForStarted(30000)) {
    gzclose(in);
    return fail(QStringLiteral("Kan ikke starte ") + tool);
  }
  char buf[1 << 16];
  int n = 0;
  bool cancelled = false;
  while ((n = gzread(in, buf, sizeof buf)) > 0) {
    p.write(buf, n);
    while (p.bytesToWrite() > (1 << 20)) p.waitForBytesWritten(1000);
    // A client that has exited stops the feeding; its exit status and error text are reported
    // below.
    if (p.state() == QProcess::NotRunning) break;
    if (options.progress && !options.progress(gzoffset(in), total)) {
      cancelled = true;
      break;
    }
  }
  gzclose(in);
  p.closeWriteChannel();
  // After a cancel the database is left partly filled, as the message says.
  if (cancelled) p.kill();
  p.waitForFinished(-1);
  if (cancelled) return fail(QStringLiteral("Avbrutt; databasen %1 er ikke fullstendig").arg(database));
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return fail(err.isEmpty() ? tool + QStringLiteral(" feilet") : err);
  }
  // The rows as the dump wrote them.
  QStringList wrong;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    db::Result count;
    if (!c.query(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(db::SqlIdent(database), db::SqlIdent(it.key())), count) ||
        count.rowCount() == 0 || count.value(0, 0).toLongLong() != it.value())
      wrong << QStringLiteral("%1 (%2 av %3)").arg(it.key()).arg(count.rowCount() ? count.value(0, 0).toLongLong() : -1).arg(it.value());
  }
  if (!wrong.isEmpty()) return fail(QStringLiteral("Antall rader stemmer ikke etter innlesingen: ") + wrong.join(QStringLiteral(", ")));
  if (options.accounts) {
    // The rights on the dumped database become rights on the restored one.
    QString dumped;
    const QStringList statements = DumpAccountStatements(file, &dumped);
    if (dumped.isEmpty()) return fail(QStringLiteral("Sikkerhetskopien har ingen brukerkontoer"));
    // " ON `old`." is turned into " ON `new`." so that grants on the dumped database apply to the
    // restored one; the server-wide grants carry no such text and stay as they are.
    const QString from = QStringLiteral(" ON ") + db::SqlIdent(dumped) + QLatin1Char('.');
    const QString to = QStringLiteral(" ON ") + db::SqlIdent(database) + QLatin1Char('.');
    for (QString st : statements) {
      st.replace(from, to);
      // The first failing statement stops the replay; statements already run stay in effect.
      if (!c.exec(st)) return fail(QStringLiteral("Brukerkontoen ble ikke laget: ") + c.lastError());
    }
  }
  return true;
}

}  // namespace bedrivo::backup
