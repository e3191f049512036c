#pragma once
// Number texts of the printouts: right-aligned widths, "." as decimal point, blanks
// between thousands.
#include <QString>

namespace bedrivo::print {

// The value right-aligned in width characters with decimals decimals. width + decimals
// of 0: width 12, 2 decimals, no leading blanks, no trailing zero decimals nor final ".".
// Width 100: no leading blanks.
QString FormatNumberText(int width, int decimals, double value);
// FormatNumberText with a blank before the thousands (and the millions) of values of
// at least 1000; negative values get none.
QString FormatThousandsText(int width, int decimals, double value);
// A quantity or percentage as plainly as it reads: 2, 2.5, 0.25.
QString PlainNumber(double value);

}  // namespace bedrivo::print
