#pragma once
// Small text functions shared by every screen.
#include <QString>

namespace bedrivo {

// The n-th ";"-separated field (n <= 1 gives the first); "" when there are fewer fields.
QString SplitField(const QString& text, int n);
// Lower case; first character and every character after a separator upper case.
QString ProperCase(const QString& text);
// Remove blanks (code 32 only) at both ends / at the end.
QString TrimSpaces(const QString& text);
QString TrimRight(const QString& text);
// Blanks in front / behind up to length n, then cut to n characters.
QString PadLeft(const QString& text, int n);
QString PadRight(const QString& text, int n);
// Each tab at 1-based position p becomes 10 - (p mod 9) blanks, left to right.
QString ExpandTabs(const QString& text);
// Norwegian letters of DOS text read as Windows text.
QString FixDosLetters(const QString& text);
// The part after the last "/" (the whole text without one).
QString AfterLastSlash(const QString& text);

}  // namespace bedrivo
