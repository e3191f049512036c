// Build step: writes the country file "ISO-3166.txt" and the flag pictures "Flag<nnn>.png"
// that the program ships, from the machine's reference packages:
//   names and codes   iso-codes (ISO 3166-1 as JSON)
//   calling codes     libphonenumber's metadata
//   currencies        Qt's locale data
//   flags             famfamfam flag pictures, named by the two-letter code
// and a Qt resource list of what it wrote. Fails loudly rather than ship a partial file.
//
// Usage: bedrivo-make-country-file ISO_JSON FLAG_FOLDER OUTPUT_FOLDER
#include <phonenumbers/phonenumberutil.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

struct Country {
  QString name, alpha2, alpha3, numeric, calling, currency;
};

int Fail(const QString& why) {
  std::fprintf(stderr, "bedrivo-make-country-file: %s\n", qPrintable(why));
  return 1;
}

QString CurrencyOf(const QString& alpha2) {
  const QLocale::Territory t = QLocale::codeToTerritory(alpha2);
  if (t == QLocale::AnyTerritory) return QString();
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, t)) {
    const QString code = l.currencySymbol(QLocale::CurrencyIsoCode);
    if (!code.isEmpty()) return code;
  }
  return QString();
}

// Sort key without accents, so that "Åland Islands" sorts among the A's.
QString SortKey(const QString& name) {
  QString out;
  for (const QChar c : name.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) out += c.toCaseFolded();
  return out;
}

// The file is 8-bit text in Windows-1252; every name must fit.
bool ToWindows1252(const QString& text, QByteArray* out) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u > 0xFF || (u >= 0x80 && u < 0xA0)) return false;
    out->append(static_cast<char>(u));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) return Fail(QStringLiteral("usage: ISO_JSON FLAG_FOLDER OUTPUT_FOLDER"));
  const QString isoJson = args[1], flagFolder = args[2], outFolder = args[3];

  QFile json(isoJson);
  if (!json.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + isoJson);
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(json.readAll(), &err);
  if (doc.isNull()) return Fail(isoJson + QStringLiteral(": ") + err.errorString());
  const QJsonArray entries = doc.object().value(QStringLiteral("3166-1")).toArray();
  if (entries.size() < 200) return Fail(isoJson + QStringLiteral(": too few countries"));

  const auto* phone = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  QList<Country> countries;
  for (const QJsonValue& v : entries) {
    const QJsonObject o = v.toObject();
    Country c;
    c.name = o.value(QStringLiteral("name")).toString();
    c.alpha2 = o.value(QStringLiteral("alpha_2")).toString();
    c.alpha3 = o.value(QStringLiteral("alpha_3")).toString();
    c.numeric = o.value(QStringLiteral("numeric")).toString();
    if (c.name.isEmpty() || c.alpha2.size() != 2 || c.alpha3.size() != 3 || c.numeric.size() != 3)
      return Fail(QStringLiteral("incomplete entry for ") + c.name + c.alpha2);
    if (c.name.contains(QLatin1Char(';'))) return Fail(QStringLiteral("separator in name ") + c.name);
    const int calling = phone->GetCountryCodeForRegion(c.alpha2.toStdString());
    if (calling > 0) c.calling = QString::number(calling);
    c.currency = CurrencyOf(c.alpha2);
    countries << c;
  }
  std::sort(countries.begin(), countries.end(),
            [](const Country& a, const Country& b) { return SortKey(a.name) < SortKey(b.name); });

  if (!QDir().mkpath(outFolder)) return Fail(QStringLiteral("cannot create ") + outFolder);
  const QDir out(outFolder);
  QByteArray text;
  QStringList resources{QStringLiteral("ISO-3166.txt")};
  for (const Country& c : countries) {
    const QString line = QStringList{c.name, c.alpha2, c.alpha3, c.numeric, c.calling, c.currency}.join(QLatin1Char(';'));
    if (!ToWindows1252(line, &text)) return Fail(QStringLiteral("not Windows-1252: ") + c.name);
    text += "\r\n";

    const QString flag = QDir(flagFolder).filePath(c.alpha2.toLower() + QStringLiteral(".png"));
    if (!QFile::exists(flag)) continue;  // the program downloads what is not shipped
    const QString name = QStringLiteral("Flag") + c.numeric + QStringLiteral(".png");
    QFile::remove(out.filePath(name));
    if (!QFile::copy(flag, out.filePath(name))) return Fail(QStringLiteral("cannot copy ") + flag);
    resources << name;
  }

  QSaveFile file(out.filePath(QStringLiteral("ISO-3166.txt")));
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    return Fail(QStringLiteral("cannot write ISO-3166.txt"));

  QByteArray qrc = "<RCC>\n  <qresource prefix=\"/reference\">\n";
  for (const QString& r : resources) qrc += "    <file>" + r.toUtf8() + "</file>\n";
  qrc += "  </qresource>\n</RCC>\n";
  QSaveFile list(out.filePath(QStringLiteral("reference_data.qrc")));
  if (!list.open(QIODevice::WriteOnly) || list.write(qrc) != qrc.size() || !list.commit())
    return Fail(QStringLiteral("cannot write reference_data.qrc"));
  return 0;
}
