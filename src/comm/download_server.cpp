/*
 * Builds download-server addresses and fetches files from them. Flag, language, postal-code and
 * country files go through HttpDownload into a given folder, each under a fixed server path built
 * from checked input. EnsureUpdateTool keeps a local copy of the update tool in step with the
 * server. It skips the work when the file exists and force is off, and downloads only when the
 * server's HEAD size differs from the local size. The download is checked for size, the executable
 * flag and a SHA-256 digest when the server publishes one. Failures are logged and returned in the
 * status, while an existing copy stays usable.
 */
#include "comm/download_server.h"

#include "comm/http_client.h"
#include "comm/http_download.h"
#include "comm/url_encoding.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace bedrivo::comm {

namespace {

QString InFolder(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

void Tell(const QString& text) { ShowFailure(text); }

// The checksum file of the server: a 64-digit hex digest, optionally followed by a name.
enum class Published { None, Digest, Broken };
// Reads at most 4096 bytes. A 404 means no digest is published, so None lets the download go
// ahead. Any other failure, or a first word that is not 64 hex digits, gives Broken, which stops
// the update.
Published ReadPublishedSha256(const QString& url, QByteArray* digest, QString* why) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  HttpOptions options;
  options.maxBytes = 4096;
  const HttpResult r = HttpGet(url, &buffer, options);
  if (r.status == 404) return Published::None;
  if (!r.ok) {
    *why = QStringLiteral("sjekksummen kunne ikke hentes (") + r.error + QStringLiteral(")");
    return Published::Broken;
  }
  // simplified collapses whitespace and the value is lowered, so the check ignores case and any
  // trailing file name.
  const QByteArray first = buffer.data().simplified().split(' ').value(0).toLower();
  static const QRegularExpression kHex(QStringLiteral("^[0-9a-f]{64}$"));
  if (!kHex.match(QString::fromLatin1(first)).hasMatch()) {
    *why = QStringLiteral("sjekksummen på serveren er ugyldig");
    return Published::Broken;
  }
  *digest = first;
  return Published::Digest;
}

}  // namespace

QString FlagFileName(int numericCountryCode) {
  // Accepts only 0 to 999; for example, 47 gives Flag047.png.
  if (numericCountryCode < 0 || numericCountryCode > 999) return QString();
  return QStringLiteral("Flag%1.png").arg(numericCountryCode, 3, 10, QLatin1Char('0'));
}

QString FlagFilePath(int numericCountryCode) {
  const QString name = FlagFileName(numericCountryCode);
  return name.isEmpty() ? QString() : QStringLiteral("/ftp/images/") + name;
}

bool IsValidLanguageCode(const QString& code) {
  // Letters, digits, underscore and hyphen, 1 to 16 characters, so no dot or slash can reach a
  // file or server path.
  static const QRegularExpression kCode(QStringLiteral("^[A-Za-z0-9_-]{1,16}$"));
  return kCode.match(code).hasMatch();
}

QString LanguageFileName(const QString& code) {
  return IsValidLanguageCode(code) ? QStringLiteral("language.") + code : QString();
}

QString LanguageFilePath(const QString& code) {
  return IsValidLanguageCode(code) ? QStringLiteral("/ftp/textfiles/language.") + code : QString();
}

QString DownloadServerUrl(const QString& base, const QString& path) {
  QString b = base.trimmed();
  if (b.isEmpty() || path.isEmpty()) return QString();
  while (b.endsWith(QLatin1Char('/'))) b.chop(1);
  return b + path;
}

QString DownloadServerAddress() {
  return ReadSectionString(QString::fromLatin1(kStandardSection), QString::fromLatin1(kDownloadServerKey)).trimmed();
}

int DownloadServerFile(const QString& base, const QString& path, const QString& targetFile) {
  const QString url = DownloadServerUrl(base, path);
  if (url.isEmpty()) {
    Tell(QStringLiteral("Det er ikke satt opp noen nedlastingsserver."));
    // Returns 0 after telling the user; otherwise the result is whatever HttpDownload returns.
    return 0;
  }
  return HttpDownload(targetFile, url);
}

int DownloadPostalCodeFile(const QString& folder) {
  return DownloadServerFile(DownloadServerAddress(), QString::fromLatin1(kPostalCodeFilePath),
                            InFolder(folder, QStringLiteral("postnummer.txt")));
}

int DownloadCountryFile(const QString& folder) {
  return DownloadServerFile(DownloadServerAddress(), QString::fromLatin1(kCountryFilePath),
                            InFolder(folder, QStringLiteral("ISO-3166.txt")));
}

int DownloadFlag(int numericCountryCode, const QString& folder) {
  const QString name = FlagFileName(numericCountryCode);
  if (name.isEmpty()) {
    Tell(QStringLiteral("Ugyldig landkode: ") + QString::number(numericCountryCode));
    return 0;
  }
  return DownloadServerFile(DownloadServerAddress(), FlagFilePath(numericCountryCode), InFolder(folder, name));
}

int DownloadLanguageFile(const QString& code, const QString& folder) {
  // The code becomes a file name here and on the server: nothing but plain characters.
  if (!IsValidLanguageCode(code)) {
    Tell(QStringLiteral("Ugyldig språkkode: ") + code);
    return 0;
  }
  return DownloadServerFile(DownloadServerAddress(), LanguageFilePath(code), InFolder(folder, LanguageFileName(code)));
}

UpdateToolStatus EnsureUpdateTool(const QString& base, const QString& localPath, bool force) {
  UpdateToolStatus st;
  const QFileInfo local(localPath);
  const bool exists = local.isFile();
  // An existing file counts as usable even if every later step fails.
  st.usable = exists;
  // With an existing file and no force, no network access happens.
  if (exists && !force) return st;

  // Logs the reason and returns the status with it; usable keeps the value set above.
  auto fail = [&](const QString& why) {
    st.message = why;
    WriteLog(QStringLiteral("FEIL: OPPDATERING: ") + why + (exists ? QStringLiteral("; beholder ") + localPath
                                                                   : QString()));
    return st;
  };

  const QString url = DownloadServerUrl(base, QString::fromLatin1(kUpdateToolPath));
  if (url.isEmpty()) return fail(QStringLiteral("det er ikke satt opp noen nedlastingsserver"));

  const HttpResult head = HttpHead(url);
  if (!head.ok) return fail(QStringLiteral("HEAD ") + UrlForLog(url) + QStringLiteral(": ") + head.error);
  // A negative length means the server gave no size, so there is nothing to compare and nothing is
  // downloaded.
  if (head.contentLength < 0) return fail(QStringLiteral("serveren oppgir ikke størrelsen på ") + UrlForLog(url));
  // An equal size alone counts as up to date, and no digest is fetched in that case.
  if (exists && local.size() == head.contentLength) {
    WriteLog(QStringLiteral("OPPDATERING: ") + localPath + QStringLiteral(" er som på serveren"));
    return st;
  }

  DownloadCheck check;
  check.size = head.contentLength;
  check.executable = true;
  QString why;
  // Only Broken stops the update. None leaves check.sha256 empty, and the download goes ahead.
  if (ReadPublishedSha256(url + QStringLiteral(".sha256"), &check.sha256, &why) == Published::Broken) {
    return fail(why);
  }
  const DownloadOutcome got = DownloadFile(localPath, url, check);
  // A cancel is reported as "avbrutt", and usable keeps the value from before the attempt.
  if (!got.ok) return fail(got.cancelled ? QStringLiteral("avbrutt") : got.error);
  st.usable = true;
  st.downloaded = true;
  WriteLog(QStringLiteral("OPPDATERING: ny ") + localPath + QStringLiteral(" lastet ned") +
           (check.sha256.isEmpty() ? QString() : QStringLiteral(" (SHA-256 kontrollert)")));
  return st;
}

}  // namespace bedrivo::comm
