/*
 * Percent-encodes whole addresses and single values, and masks secrets in addresses before they
 * are shown. Both encoders work on the UTF-8 bytes and turn each byte outside their allowed set
 * into "%XX" with uppercase hex digits. UrlForLog works on the text as given and does no encoding.
 */
#include "comm/url_encoding.h"

#include <QByteArray>
#include <QRegularExpression>

namespace bedrivo::comm {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsReserved(unsigned char c) {
  static const QByteArray kReserved = ":/?#[]@!$&'()*+,;=";
  return kReserved.contains(static_cast<char>(c));
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Example: a blank (0x20) becomes "%20", and the UTF-8 bytes C3 A6 of "æ" become "%C3%A6".
void AppendEscaped(QByteArray& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

QString PercentEncodeUrl(const QString& address) {
  const QByteArray in = address.toUtf8();
  QByteArray out;
  out.reserve(in.size() + 16);
  for (qsizetype i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    // The bound keeps both hex digits inside the input, so a "%" among the last two bytes fails
    // this test and is escaped to "%25".
    if (c == '%' && i + 2 < in.size() && IsHex(in[i + 1]) && IsHex(in[i + 2])) {
      out += in.mid(i, 3);
      i += 2;
    } else if (IsUnreserved(c) || IsReserved(c)) {
      out += static_cast<char>(c);
    } else {
      AppendEscaped(out, c);
    }
  }
  // After escaping, the output holds only ASCII, so Latin-1 decoding gives it back unchanged.
  return QString::fromLatin1(out);
}

QString PercentEncodeComponent(const QString& value) {
  const QByteArray in = value.toUtf8();
  QByteArray out;
  out.reserve(in.size() + 16);
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      AppendEscaped(out, c);
    }
  }
  return QString::fromLatin1(out);
}

QString UrlForLog(const QString& address) {
  QString s = address;
  // user:password@ in the authority part.
  const qsizetype scheme = s.indexOf(QLatin1String("://"));
  if (scheme >= 0) {
    const qsizetype start = scheme + 3;
    qsizetype end = s.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
      const qsizetype p = s.indexOf(stop, start);
      if (p >= 0 && p < end) end = p;
    }
    const qsizetype at = s.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at >= start) {
      const qsizetype colon = s.indexOf(QLatin1Char(':'), start);
      if (colon >= 0 && colon < at) {
        s.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
      }
    }
  }
  // Query values of parameters named like a password (passwd, password, pwd, pass, ...).
  static const QRegularExpression kSecretParam(QStringLiteral("([?&;][^=&#;]*(?:pass|pwd)[^=&#;]*=)[^&#;]*"),
                                               QRegularExpression::CaseInsensitiveOption);
  // Example: "?id=7&Passwd=x#top" becomes "?id=7&Passwd=***#top", because the value ends at "&",
  // "#" or ";".
  s.replace(kSecretParam, QStringLiteral("\\1***"));
  return s;
}

}  // namespace bedrivo::comm
