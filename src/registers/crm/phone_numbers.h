#pragma once
// The small text operations on phone numbers that the company and contact registers share.
#include <QString>

namespace bedrivo::crm {

enum class PhoneGrouping {
  Landline,  // '12 34 56 78'
  Mobile,    // '123 45 678'
};

// An empty text or one beginning with "0" comes back unchanged. Otherwise "-" and blanks
// are removed, a leading "+" prefix of three characters is set aside, blanks go in at the
// grouping's positions (only where a character follows), and the prefix comes back in
// front with one blank: '+4712345678' -> '+47 12 34 56 78'. Empty after the removals: "".
QString FormatPhoneNumber(const QString& text, PhoneGrouping grouping);
// "+47 " in front of a text that begins with neither "+" nor "0"; an empty text stays empty.
QString AddCountryPrefix(const QString& text);
// A leading "+47" removed, then one leading blank.
QString RemoveCountryPrefix(const QString& text);

}  // namespace bedrivo::crm
