#pragma once
// The Norwegian postal code file "postnummer.txt" of the import folder: one line per code,
// five TAB-separated fields (code, town, municipality number, municipality, category), in
// UTF-8 or Windows-1252.
#include <QString>
#include <optional>

namespace bedrivo::crm {

struct PostalCodeEntry {
  QString code;
  QString town;                // "Poststed"
  QString municipalityNumber;  // "Kommunenr."; its first two digits are the county number
  QString municipality;        // "Kommune"
  QString category;            // the rest of the line after the fourth TAB
};

// A missing file is first replaced by the register the program ships (InstallShippedFile).

// Whether the file can be read. Without it the file error ("Feil under åpning av " + path
// + "  (FEILNR.: " + n + ")", titled "FEIL") is shown and logged, once per call: for the
// postal code screen and batch runs the user starts.
bool PostalCodeFileReadable();
// The same without a message: an unreadable file is logged once per run. For lookups made
// as the user types.
bool PostalCodeFileAvailable();

// The first line whose first four characters are the code; nothing for a code that is not
// four characters long, that is not in the file, or when the file cannot be read (logged
// once, no message).
std::optional<PostalCodeEntry> LookupPostalCode(const QString& code);

// The town of a code; empty when LookupPostalCode finds nothing.
QString CityFromPostalCode(const QString& code);

// County name for the first two digits of a municipality number ("0301" -> "OSLO");
// empty for 00, 13 and numbers outside 0 to 23.
QString CountyName(const QString& municipalityNumber);
// "G" -> "Gateadresse" and the other category letters; empty for anything else.
QString PostalCategoryText(const QString& category);

}  // namespace bedrivo::crm
