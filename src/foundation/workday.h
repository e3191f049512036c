#pragma once
#include <QDateTime>

namespace bedrivo {

// NewEntryDate (today when not set; it is then set) with the time of the setting
// "Arbeid_ArbeidstidStart" / "Arbeid_ArbeidstidSlutt"; the current date and time when
// that does not parse.
QDateTime WorkdayStart();
QDateTime WorkdayEnd();

}  // namespace bedrivo
