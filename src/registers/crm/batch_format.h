#pragma once
// "Formatér firmaer" and "Formatering av kontaktinformasjon": the chosen steps applied to
// every row of the register's shared table under its current filter.
#include "registers/crm/phone_numbers.h"

#include <QString>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm {

struct FormatOptions {
  bool formatNames = false;         // "Formater navn"
  bool updateCity = false;          // "Oppdater poststed"
  bool upperCaseCity = false;       // "Store bokstaver på poststed"
  bool removeHyphens = false;       // "Fjern bindestrek i telefonnummer"
  bool removeBlanks = false;        // "Fjern blanke i telefonnummer"
  bool formatPhones = false;        // "Formatér telefonnummer"
  bool addPrefix = false;           // "Legg til +47 på norske nummer"
  bool removePrefix = false;        // "Fjern +47 på norske nummer"
  bool removeDoubleBlanks = false;  // "Fjern doble blanke" (companies only)
};

// Which boxes are enabled, given which are checked: "Formatér telefonnummer" only without
// either removal, the removals only without it, and the two prefix boxes exclude each other.
struct FormatBoxState {
  bool formatPhonesEnabled = true;
  bool removeHyphensEnabled = true;
  bool removeBlanksEnabled = true;
  bool addPrefixEnabled = true;
  bool removePrefixEnabled = true;
};
FormatBoxState FormatBoxesEnabled(const FormatOptions& checked);

// The per-value steps, in the order the batch applies them.
QString FormatCompanyName(const QString& name);   // ProperCase, a final " AS" as "AS"
QString FormatContactName(const QString& name);   // ProperCase
QString RemoveDoubleBlanks(const QString& text);  // every run of blanks becomes one blank
QString FormatPhoneValue(const QString& value, PhoneGrouping grouping, const FormatOptions& o, bool prefixOnlyLong);

// Called after each row with the rows done and the total.
using FormatProgress = std::function<void(int done, int total)>;

struct FormatResult {
  bool ok = false;
  int rows = 0;     // rows walked
  int changed = 0;  // rows written
  QString error;    // why nothing was changed; already shown and logged
};

// Walks the ids of the table's current view (captured first), writes each changed row by
// id (changed columns only) in one transaction, and refreshes the table once at the end.
// Refuses with one message when the table is read-only; with "Oppdater poststed" checks the
// postal code file once first (its error shown once, nothing changed). A code that yields
// no town keeps the row's city.
FormatResult FormatCompanies(db::DatabaseModule& dm, const FormatOptions& options, const FormatProgress& progress = {});
FormatResult FormatContacts(db::DatabaseModule& dm, const FormatOptions& options, const FormatProgress& progress = {});

}  // namespace bedrivo::crm
