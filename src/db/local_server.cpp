/*
 * Sets up, starts and stops a private mariadbd process that lives in one folder. start() creates
 * the folder with the configured mode and puts the socket either inside it or in a short private
 * folder under /tmp. A server that already answers is reused; otherwise start() runs install()
 * when the data folder has no system schema, removes a stale socket and pid file, launches
 * mariadbd detached and polls until a root connection over the socket succeeds. stop() reads the
 * pid file the server wrote, sends SIGTERM and polls until the process is gone. owns_ records
 * whether this object launched the running server, and fail() keeps each error for lastError() and
 * logs it.
 */
#include "db/local_server.h"

#include "db/connection.h"
#include "foundation/log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bedrivo::db {

namespace {

// Looks on PATH first, then in the usual system folders, since server binaries often sit outside
// an ordinary user's PATH; empty when neither has the program.
QString findIn(const QString& name) {
  QString p = QStandardPaths::findExecutable(name);
  if (p.isEmpty()) p = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                              QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
  return p;
}

// The effective user's login name from the password database, falling back to $USER when the uid
// has no entry; it is passed to mariadb-install-db as --user.
QString osUserName() {
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

// mkpath creates any missing parents but follows the umask, so the mode is set explicitly
// afterwards; an existing folder also gets its mode reset. False when either step fails.
bool makePrivateFolder(const QString& path, unsigned mode = 0700) {
  if (!QDir().mkpath(path)) return false;
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

// Stores an absolute, cleaned path so the socket, pid and log paths built from it, and the
// startsWith test in start(), compare like with like.
LocalServer::LocalServer(Options options) : options_(std::move(options)) {
  options_.folder = QDir::cleanPath(QDir(options_.folder).absolutePath());
}

// Convenience constructor: every option at its default except the folder.
LocalServer::LocalServer(const QString& folder) : LocalServer([&] {
        Options o;
        o.folder = folder;
        return o;
      }()) {}

LocalServer::~LocalServer() = default;

QString LocalServer::findServerBinary() { return findIn(QStringLiteral("mariadbd")); }
QString LocalServer::findInstallBinary() { return findIn(QStringLiteral("mariadb-install-db")); }

// A Unix socket path must fit in sun_path (108 bytes). Deep folders get a short
// private folder under the temporary folder instead, named from the data folder.
QString LocalServer::socketPath() const {
  const QString inFolder = options_.folder + QStringLiteral("/mariadbd.sock");
  if (QFile::encodeName(inFolder).size() < 100) return inFolder;
  // The short folder is named from the effective uid and the first 12 hex digits of the folder
  // path's SHA-1, so each user and data folder get a distinct path that stays the same between
  // runs.
  const QByteArray hash = QCryptographicHash::hash(options_.folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("/tmp/bedrivo-%1-%2/mariadbd.sock").arg(geteuid()).arg(QString::fromLatin1(hash));
}

// Keeps the message for lastError() and logs it; returns false so callers can write `return
// fail(...)`.
bool LocalServer::fail(const QString& message) {
  error_ = message;
  WriteLog(QStringLiteral("FEIL: ") + message);
  return false;
}

// Reads at most the last 16384 bytes, so a large log is never read whole, then keeps the last
// `lines` non-empty lines; the first kept line may start mid-line because of the seek. Empty when
// the log cannot be opened.
QString LocalServer::errorLogTail(int lines) const {
  QFile f(errorLogPath());
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const qint64 size = f.size();
  if (size > 16384) f.seek(size - 16384);
  QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (all.size() > lines) all = all.mid(all.size() - lines);
  return all.join(QLatin1Char('\n'));
}

bool LocalServer::isAnswering() const {
  // Missing socket file is the cheap answer; otherwise a real passwordless root connection
  // decides, so a socket file left by a dead server counts as not answering.
  if (!QFileInfo::exists(socketPath())) return false;
  Connection c;
  ConnectionParams p;
  p.socket = socketPath();
  p.user = QStringLiteral("root");
  return c.open(p);
}

bool LocalServer::install() {
  // An installer named in the options must be executable; otherwise the one found on PATH or in
  // the system folders is used.
  const QString installer = options_.installBinary.isEmpty() ? findInstallBinary() : options_.installBinary;
  if (!options_.installBinary.isEmpty() && !QFileInfo(installer).isExecutable())
    return fail(QStringLiteral("Finner ikke ") + installer + QStringLiteral(". Installer pakken mariadb-server."));
  if (installer.isEmpty())
    return fail(QStringLiteral("Finner ikke mariadb-install-db. Installer pakken mariadb-server."));
  const QString data = options_.folder + QStringLiteral("/data");
  if (!makePrivateFolder(data)) return fail(QStringLiteral("Kan ikke opprette mappen ") + data);
  const QString tmp = options_.folder + QStringLiteral("/tmp");
  if (!makePrivateFolder(tmp)) return fail(QStringLiteral("Kan ikke opprette mappen ") + tmp);
  QStringList args = {QStringLiteral("--no-defaults"),
                      QStringLiteral("--datadir=") + data,
                      // Temporary tables in our own folder: private, and safe from
                      // whoever cleans the shared temporary folder.
                      QStringLiteral("--tmpdir=") + tmp,
                      QStringLiteral("--auth-root-authentication-method=normal"),
                      QStringLiteral("--skip-test-db"),
                      QStringLiteral("--skip-name-resolve"),
                      // The socket-only server never resolves host names; a machine whose
                      // hosts file lacks its own name must not stop the set-up.
                      QStringLiteral("--force")};
  // The installer needs an account to own the files: root when running as root, otherwise the
  // current login name.
  if (geteuid() == 0) args << QStringLiteral("--user=root");
  else args << QStringLiteral("--user=") + osUserName();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(installer, args);
  // False from waitForFinished covers both a failed start and the two-minute timeout; a crash or a
  // non-zero exit also fails. The half-made data folder is removed so the next start() installs
  // afresh.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    QDir(data).removeRecursively();
    return fail(QStringLiteral("mariadb-install-db feilet:\n") + out.right(2000));
  }
  return true;
}

bool LocalServer::start() {
  error_.clear();
  if (!makePrivateFolder(options_.folder, options_.folderMode))
    return fail(QStringLiteral("Kan ikke opprette mappen ") + options_.folder);
  const QString sock = socketPath();
  // A socket outside the folder (a deep folder path) needs its own private folder under /tmp
  // created first.
  if (!sock.startsWith(options_.folder) && !makePrivateFolder(QFileInfo(sock).absolutePath()))
    return fail(QStringLiteral("Kan ikke opprette mappen ") + QFileInfo(sock).absolutePath());
  // Still ours when this object started it earlier (a second login attempt); one that
  // was running already is reused and not ours.
  if (isAnswering()) return true;
  // Reset here: owns_ becomes true again only when a server launched by this call answers.
  owns_ = false;

  const QString server = options_.serverBinary.isEmpty() ? findServerBinary() : options_.serverBinary;
  if (server.isEmpty() || !QFileInfo(server).isExecutable()) return fail(QStringLiteral("Finner ikke mariadbd. Installer pakken mariadb-server."));
  const QString data = options_.folder + QStringLiteral("/data");
  // Without install (a cluster node), only an empty data folder is made; its data arrives from
  // another node.
  if (!options_.install && !QFileInfo::exists(data) && !makePrivateFolder(data))
    return fail(QStringLiteral("Kan ikke opprette mappen ") + data);
  // install() runs only when data/mysql is missing, so an existing data folder is kept as it is.
  if (options_.install && !QFileInfo::exists(data + QStringLiteral("/mysql")) && !install()) return false;

  // A stale socket or pid file from a crash would stop the server from starting.
  QFile::remove(sock);
  QFile::remove(pidFilePath());

  const QString tmp = options_.folder + QStringLiteral("/tmp");
  if (!makePrivateFolder(tmp)) return fail(QStringLiteral("Kan ikke opprette mappen ") + tmp);
  QStringList args = {QStringLiteral("--no-defaults"),
                      QStringLiteral("--datadir=") + data,
                      QStringLiteral("--tmpdir=") + tmp,
                      QStringLiteral("--socket=") + sock,
                      QStringLiteral("--pid-file=") + pidFilePath(),
                      QStringLiteral("--log-error=") + errorLogPath(),
                      QStringLiteral("--skip-name-resolve"),
                      QStringLiteral("--character-set-server=utf8mb4"),
                      QStringLiteral("--collation-server=utf8mb4_danish_ci"),
                      QStringLiteral("--local-infile=1"),
                      QStringLiteral("--max-allowed-packet=256M")};
  // As root the server is told to run as root; otherwise it runs as the calling user.
  if (geteuid() == 0) args << QStringLiteral("--user=root");
  // Socket only, unless the caller gives a port (a cluster node on 127.0.0.1).
  if (options_.extraArgs.filter(QStringLiteral("--port=")).isEmpty()) args << QStringLiteral("--skip-networking");
  args << options_.extraArgs;
  // Trades durability for speed: commits are not flushed to disk and the binary log is off.
  if (options_.fastUnsafe) {
    args << QStringLiteral("--innodb-flush-log-at-trx-commit=0") << QStringLiteral("--innodb-doublewrite=0")
         << QStringLiteral("--sync-binlog=0") << QStringLiteral("--innodb-buffer-pool-size=256M")
         << QStringLiteral("--innodb-log-file-size=256M") << QStringLiteral("--skip-log-bin");
  }
  qint64 pid = 0;
  QProcess proc;
  proc.setProgram(server);
  proc.setArguments(args);
  proc.setStandardOutputFile(QProcess::nullDevice());
  // stderr is appended to the same file as --log-error, so messages written before the server
  // opens its own log are kept there too.
  proc.setStandardErrorFile(errorLogPath(), QIODevice::Append);
  // Detached, so the server outlives this object and the program; pid serves only to notice an
  // early exit.
  if (!proc.startDetached(&pid)) return fail(QStringLiteral("Kan ikke starte ") + server);

  // Polls every 100 ms until the server answers, the process ends or startTimeoutSeconds (default
  // 60) pass.
  QDeadlineTimer deadline(options_.startTimeoutSeconds * 1000);
  while (!deadline.hasExpired()) {
    if (isAnswering()) {
      owns_ = true;
      WriteLog(QStringLiteral("Lokal databaseserver startet: ") + sock);
      return true;
    }
    // Signal 0 sends nothing; it only tests whether the process still exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0) break;  // the server ended
    QThread::msleep(100);
  }
  // On timeout a process that is still running is sent SIGTERM without waiting, and the error
  // carries the log tail.
  if (::kill(static_cast<pid_t>(pid), 0) == 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  return fail(QStringLiteral("Den lokale databaseserveren startet ikke. Siste linjer i ") + errorLogPath() +
              QStringLiteral(":\n") + errorLogTail());
}

bool LocalServer::stop() {
  error_.clear();
  QFile pf(pidFilePath());
  // Without a pid file a server that still answers cannot be stopped here; when nothing answers,
  // success.
  if (!pf.open(QIODevice::ReadOnly)) {
    if (isAnswering()) return fail(QStringLiteral("Finner ikke pid-filen ") + pidFilePath());
    return true;  // nothing running
  }
  // Text that does not parse as a number gives 0 and is rejected below.
  const pid_t pid = static_cast<pid_t>(QString::fromLatin1(pf.readAll()).trimmed().toLongLong());
  pf.close();
  if (pid <= 0) return fail(QStringLiteral("Ugyldig pid-fil ") + pidFilePath());
  // A failed SIGTERM is taken as a process already gone: the pid file is removed and stop()
  // succeeds.
  if (::kill(pid, SIGTERM) != 0) {
    QFile::remove(pidFilePath());
    owns_ = false;
    return true;  // already gone
  }
  // Waits up to two minutes, polling every 50 ms, for the process to disappear.
  QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    if (::kill(pid, 0) != 0) {
      owns_ = false;
      WriteLog(QStringLiteral("Lokal databaseserver stoppet"));
      return true;
    }
    QThread::msleep(50);
  }
  return fail(QStringLiteral("Den lokale databaseserveren stoppet ikke innen to minutter"));
}

}  // namespace bedrivo::db
