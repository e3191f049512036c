#pragma once
// The country file "ISO-3166.txt" of the import folder: one line per country, fields
// separated by ";": name in English, two-letter code, three-letter code, numeric code
// (three digits), calling code without "+", currency. Flags lie beside it as
// "Flag<nnn>.png".
#include <QString>
#include <optional>

namespace bedrivo::crm {

struct CountryInfo {
  QString name;         // "Land"
  QString alpha2;       // "Alfakode 2"
  QString alpha3;       // "Alfakode 3"
  QString numeric;      // "Landskode", three digits
  QString callingCode;  // "Telefonprefiks" without "+"
  QString currency;     // "Valuta"
};

// Makes sure the country file is in the import folder (the shipped copy, else one download
// per run). True when it is there.
bool EnsureCountryFile();

// A code as typed or stored ("47", "578", " 8") as the three-digit text of the file:
// leading "0"s up to three characters. Norway's calling code 47, the default of the company
// table's country column, stands for Norway's numeric code 578 (no country has 047).
// Empty for a text that is not a number of at most three digits.
QString CountryCodeText(const QString& code);

// The country whose numeric code (field 4) equals the code exactly; nothing for "000",
// an invalid code, an unknown code or a missing file.
std::optional<CountryInfo> FindCountryByCode(const QString& code);
// "&Søk": the first country whose name, two-letter or three-letter code equals the text,
// else the first whose name contains it; case is ignored. Nothing for an empty text.
std::optional<CountryInfo> FindCountryByName(const QString& text);

QString CountryNameFromCode(const QString& code);
QString CountryAlpha2FromCode(const QString& code);

// The flag picture of a country in the import folder, when it is there or can be made so
// (shipped copy, else - with allowDownload - one download per run). Empty otherwise.
QString CountryFlagFile(const QString& numericCode, bool allowDownload);

}  // namespace bedrivo::crm
