/*
 * Starts local SMTP and DNS test servers as one Python process and reads back what they received.
 * The constructor first makes a certificate and key with openssl in a temporary folder. It then
 * starts the Python script with the mail folder, certificate and key, and reads one JSON line
 * naming the ports. Each failed step stops there, leaving error_ set and ok() false. Received
 * messages appear as numbered files in the mail folder, which received(), message() and raw()
 * read.
 */
#include "support/mail_servers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace bedrivo::test {

namespace {
// The environment variable wins over the compiled-in path, so the script is found from another
// source tree.
QString SourceRoot() {
  QString root = qEnvironmentVariable("BEDRIVO_SOURCE_DIR");
  return root.isEmpty() ? QStringLiteral(BEDRIVO_SOURCE_DIR) : root;
}
}  // namespace

MailServers::MailServers() {
  const QString folder = dir_.filePath(QStringLiteral("mail"));
  QDir().mkpath(folder);
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir_.filePath(QStringLiteral("key.pem")),
                 QStringLiteral("-out"), certificate(), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
  // A timeout of 60 s and a non-zero exit both count as failure; openssl's error output becomes
  // the error text.
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    error_ = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return;
  }
  // Debian's own Python, where python3-aiosmtpd is installed.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral("/usr/bin/python3"),
                 {SourceRoot() + QStringLiteral("/tests/support/mail_servers.py"), folder, certificate(),
                  dir_.filePath(QStringLiteral("key.pem"))});
  if (!process_.waitForStarted(10000)) {
    error_ = QStringLiteral("python3 starter ikke");
    return;
  }
  // Waits for one whole line for at most 30 s, and stops early if the process exits. An empty or
  // non-JSON line gives an empty object, so every port reads 0.
  QDeadlineTimer deadline(30000);
  while (!process_.canReadLine() && !deadline.hasExpired() && process_.state() == QProcess::Running)
    process_.waitForReadyRead(200);
  const QJsonObject ports = QJsonDocument::fromJson(process_.readLine()).object();
  plain_ = ports.value(QStringLiteral("plain")).toInt();
  tls_ = ports.value(QStringLiteral("tls")).toInt();
  login_ = ports.value(QStringLiteral("login")).toInt();
  dns_ = ports.value(QStringLiteral("dns")).toInt();
  // A single missing port makes the whole set not ok.
  ok_ = plain_ && tls_ && login_ && dns_;
  if (!ok_) error_ = QStringLiteral("SMTP-serverne startet ikke (python3-aiosmtpd?)");
}

// The write channel is closed first; the process is killed only if it has not ended within 10 s.
MailServers::~MailServers() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString MailServers::certificate() const { return dir_.filePath(QStringLiteral("cert.pem")); }

// Counts the .json files in the mail folder.
int MailServers::received() const {
  return static_cast<int>(QDir(dir_.filePath(QStringLiteral("mail"))).entryList({QStringLiteral("*.json")}).size());
}

// n is padded to three digits: 7 gives mail/007.json. Polls every 20 ms for up to 10 s, and
// returns an empty object if the file is still missing or unreadable.
QJsonObject MailServers::message(int n) const {
  const QString file = dir_.filePath(QStringLiteral("mail/%1.json").arg(n, 3, 10, QLatin1Char('0')));
  QDeadlineTimer deadline(10000);
  while (!QFile::exists(file) && !deadline.hasExpired()) QThread::msleep(20);
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

// Does not wait; a missing file gives empty bytes.
QByteArray MailServers::raw(int n) const {
  QFile f(dir_.filePath(QStringLiteral("mail/%1.eml").arg(n, 3, 10, QLatin1Char('0'))));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace bedrivo::test
