#pragma once
// Number texts. Stored and exported numbers use "." as decimal point; input accepts ",".
#include <QString>

namespace bedrivo {

// value right-aligned in width characters with exactly decimals decimals ("." point).
// width + decimals == 0: width 12, 2 decimals, trimmed, trailing zero decimals and a final
// "." removed (12.50 -> "12.5", 12.00 -> "12"). width 100: leading blanks removed.
QString FormatNumber(int width, int decimals, double value);
// FormatNumber with blanks between thousands for values >= 1000 (and >= 1000000); negative
// values get none ("1 234 567.50").
QString FormatThousands(int width, int decimals, double value);
// FormatNumber without trailing decimal zeros (and leading blanks with width 100).
QString FormatNumberTrim(int width, int decimals, double value);
// Lenient: blanks removed, "," as ".", only digits, "+", "-", "." and "E" kept; when several
// "." remain only the last is the decimal point ("1.234,50" -> 1234.5). Not a number -> 0.
double ParseNumber(const QString& text);
// "" -> "0"; "0" stays; blanks removed, "," -> ".", leading zeros removed, only digits,
// "+", "-" and "." kept; "0" when no digit remains.
QString CleanNumberText(const QString& text);
// Blanks removed; with a ".", trailing zeros and then a final "." removed.
QString TrimNumberText(const QString& text);
// a / (b / 100) when both are non-zero, else 0.
double PercentOf(double a, double b);
// Ceiling after rounding to 6 decimals (so 2.0000000001 stays 2, -1.5 gives -1).
double RoundUp(double x);

}  // namespace bedrivo
