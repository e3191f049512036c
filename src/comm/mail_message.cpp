/*
 * Builds an outgoing mail as raw message bytes with CRLF line ends, and checks the addresses it is
 * given. BuildMailMessage reads the optional attachment, normalises the body's line ends, writes
 * From, To, Subject, Date, Message-ID and MIME headers, and then adds either a single base64 text
 * part or a multipart/mixed body holding the text part and the attachment. Header text outside
 * printable ASCII becomes UTF-8 encoded words through EncodeHeaderText, and attachment names take
 * the RFC 2231 form. SplitRecipients and IsMailAddress produce the plain address list that goes
 * into To.
 */
#include "comm/mail_message.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace bedrivo::comm {

namespace {

// The attachment is read whole into memory and grows by about a third in base64, so this bounds
// the size of the message.
constexpr qint64 kMaxAttachmentBytes = 50LL * 1024 * 1024;

// Printable ASCII only, 0x20 to 0x7e; a tab or any non-ASCII letter makes it false.
bool IsPlainHeaderText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

// Runs of CR, LF and tab become one space, so user text can never start a new header line.
QString OneLine(QString text) {
  text.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
  return text;
}

// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray b64 = data.toBase64();
  QByteArray out;
  // e.g. 200 base64 characters reserve 200 + 2*2 + 2 = 206 bytes: lines of 76, 76 and 48, each
  // with its CRLF.
  out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
  // An empty input gives an empty result, not a lone CRLF.
  for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
  return out;
}

// A display name with its address: an encoded word for names outside plain ASCII, a
// quoted string otherwise.
QByteArray Mailbox(const QString& name, const QString& address) {
  const QString n = OneLine(name).trimmed();
  // A name that is empty after trimming gives the bare address without angle brackets.
  if (n.isEmpty()) return address.toUtf8();
  QByteArray shown;
  if (IsPlainHeaderText(n)) {
    QString quoted = n;
    // Backslashes are escaped before quotes, so the backslashes added for quotes are not doubled
    // again.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    shown = '"' + quoted.toLatin1() + '"';
  } else {
    shown = EncodeHeaderText(n);
  }
  return shown + " <" + address.toUtf8() + '>';
}

// Date in the form RFC 5322 wants, in English whatever the workstation's language.
QByteArray MailDate(const QDateTime& now) {
  const QLocale c = QLocale::c();
  // offsetFromUtc is in seconds; e.g. 7200 gives 120 minutes, written +0200, and -16200 gives -270
  // minutes, written -0430.
  const int offset = now.offsetFromUtc() / 60;
  const QString zone = QStringLiteral("%1%2%3")
                           .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                           .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
  // The C locale keeps the day and month names in English.
  return (c.toString(now, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray RandomHex(int bytes) {
  QByteArray r(bytes, Qt::Uninitialized);
  for (char& b : r) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
  // toHex doubles the length: 8 random bytes give 16 hex characters.
  return r.toHex();
}

QByteArray ContentTypeOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return "application/pdf";
  if (suffix == QLatin1String("txt") || suffix == QLatin1String("log")) return "text/plain; charset=UTF-8";
  if (suffix == QLatin1String("xml")) return "application/xml";
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
  if (suffix == QLatin1String("png")) return "image/png";
  return "application/octet-stream";
}

// Quote and backslash are printable but would need escaping inside the quoted name, so they force
// the encoded form.
bool IsPlainFileName(const QString& fileName) {
  return IsPlainHeaderText(fileName) && !fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\'));
}

// The file name parameter: as it is when plain, else in the RFC 2231 form.
QByteArray FileNameParameters(const QString& fileName) {
  if (IsPlainFileName(fileName)) return "filename=\"" + fileName.toLatin1() + '"';
  // e.g. a name holding "å" is written as filename*=UTF-8'' followed by the name with that letter
  // as %C3%A5.
  return "filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

}  // namespace

bool IsMailAddress(const QString& address) {
  // Exactly one @ with at least one character on each side, and no whitespace, brackets,
  // parentheses, commas, semicolons, colons, quotes or backslashes anywhere.
  static const QRegularExpression re(QStringLiteral("^[^@\\s<>()\\[\\],;:\"\\\\]+@[^@\\s<>()\\[\\],;:\"\\\\]+$"));
  if (!re.match(address).hasMatch()) return false;
  const QString domain = address.mid(address.indexOf(QLatin1Char('@')) + 1);
  // The domain must not begin or end with a dot or hold two dots in a row; no dot is required, so
  // "a@b" passes.
  return !domain.startsWith(QLatin1Char('.')) && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QStringLiteral(".."));
}

// Takes what follows the last @, lower-cased; with no @, lastIndexOf gives -1, so the whole text
// is returned.
QString MailDomain(const QString& address) { return address.mid(address.lastIndexOf(QLatin1Char('@')) + 1).toLower(); }

bool SplitRecipients(const QString& text, QStringList* addresses, QString* error) {
  addresses->clear();
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  static const QRegularExpression named(QStringLiteral("^.*<([^<>]*)>$"));
  // Commas and semicolons separate entries everywhere, including inside a display name.
  for (const QString& part : text.split(separators)) {
    QString entry = part.trimmed();
    // Empty entries, e.g. after a trailing ";", are skipped; the first invalid entry fails the
    // whole call and leaves a partial list.
    if (entry.isEmpty()) continue;
    const auto m = named.match(entry);
    const QString address = m.hasMatch() ? m.captured(1).trimmed() : entry;
    if (!IsMailAddress(address)) {
      if (error) *error = QStringLiteral("Ugyldig epostadresse: ") + entry;
      return false;
    }
    addresses->append(address);
  }
  if (addresses->isEmpty()) {
    if (error) *error = QStringLiteral("Ingen mottaker");
    return false;
  }
  return true;
}

QByteArray EncodeHeaderText(const QString& text) {
  const QString line = OneLine(text);
  if (IsPlainHeaderText(line)) return line.toLatin1();
  // Words of at most 45 bytes of UTF-8 (60 of base64), never splitting a character.
  QList<QByteArray> words;
  QByteArray chunk;
  for (int i = 0; i < line.size(); ++i) {
    // A surrogate pair is taken as one character, so its four UTF-8 bytes never land in two
    // different words.
    int len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    const QByteArray ch = line.mid(i, len).toUtf8();
    i += len - 1;
    // e.g. a chunk of 44 bytes followed by a 2-byte character would reach 46, so that character
    // starts the next word.
    if (chunk.size() + ch.size() > 45) {
      words << chunk;
      chunk.clear();
    }
    chunk += ch;
  }
  if (!chunk.isEmpty()) words << chunk;
  QByteArray out;
  for (const QByteArray& w : words) {
    // Words after the first go on folded continuation lines, CRLF followed by a space.
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + w.toBase64() + "?=";
  }
  return out;
}

bool BuildMailMessage(const MailMessage& message, const QDateTime& now, QByteArray* out, QString* error) {
  QByteArray attachmentBytes;
  // The attachment is read before any header is built, so an unreadable or oversized file fails
  // with no output.
  if (!message.attachment.isEmpty()) {
    QFile f(message.attachment);
    if (!f.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("Kan ikke lese vedlegget ") + message.attachment + QStringLiteral(": ") + f.errorString();
      return false;
    }
    if (f.size() > kMaxAttachmentBytes) {
      if (error) *error = QStringLiteral("Vedlegget er for stort (over 50 MB): ") + message.attachment;
      return false;
    }
    attachmentBytes = f.readAll();
  }
  QString body = message.body;
  // CRLF and lone CR first become LF, then every LF becomes CRLF; handling CRLF first keeps it
  // from turning into two line ends.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

  QByteArray m;
  m += "From: " + Mailbox(message.fromName, message.fromAddress) + "\r\n";
  QList<QByteArray> to;
  for (const QString& a : message.to) to << a.toUtf8();
  // Addresses go in as given, without display names.
  m += "To: " + to.join(", ") + "\r\n";
  m += "Subject: " + EncodeHeaderText(message.subject) + "\r\n";
  m += "Date: " + MailDate(now) + "\r\n";
  QString domain = MailDomain(message.fromAddress);
  // Used only when the sender address is empty or ends in @.
  if (domain.isEmpty()) domain = QStringLiteral("bedrivo.invalid");
  // Milliseconds plus 16 random hex digits keep Message-IDs of mails built in the same millisecond
  // apart.
  m += "Message-ID: <" + QByteArray::number(now.toMSecsSinceEpoch()) + '.' + RandomHex(8) + '@' + domain.toUtf8() + ">\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "X-Mailer: Bedrivo 6\r\n";
  // The body is always sent as base64 of its UTF-8 text, so every character passes unchanged and
  // no line of it can look like a boundary.
  const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                              Base64Lines(body.toUtf8());
  if (message.attachment.isEmpty()) {
    m += textPart;
  } else {
    // Base64 lines hold "=" only as padding at a line's end, so a boundary starting "=_" cannot
    // occur inside the encoded parts.
    const QByteArray boundary = "=_bedrivo_" + RandomHex(12);
    const QString name = QFileInfo(message.attachment).fileName();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a MIME message.\r\n";
    m += "--" + boundary + "\r\n" + textPart;
    m += "--" + boundary + "\r\n";
    m += "Content-Type: " + ContentTypeOf(name);
    // The older name parameter is added only for plain names; other names rely on the filename*
    // form below.
    if (IsPlainFileName(name)) m += "; name=\"" + name.toLatin1() + '"';
    m += "\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; " + FileNameParameters(name) + "\r\n\r\n";
    m += Base64Lines(attachmentBytes);
    // The closing delimiter carries a trailing "--" and ends the multipart body.
    m += "--" + boundary + "--\r\n";
  }
  *out = m;
  return true;
}

}  // namespace bedrivo::comm
