#pragma once
// The tape calculator without its window: the list of entries (newest first) whose marked
// entries are summed, the figures shown beside it, the list files and the window's flag text.
#include <QList>
#include <QString>
#include <optional>

namespace bedrivo::tools {

struct CalcEntry {
  QString text;  // as shown: 16 characters, thousands grouped
  bool marked = true;
};

// The operator of the other calculation, in the digits the flag text stores.
enum class CalcOperator { Percent = 0, Divide = 1, Multiply = 2 };

// The window's choices, kept as the placement's "Diverse" text.
struct CalcFlags {
  bool averagePanel = false;
  bool vatPanel = false;
  bool otherPanel = false;
  bool vatIncluded = false;  // "mva er inkludert i sum"
  bool keyboard = false;     // "Tastatur"
  CalcOperator op = CalcOperator::Percent;
  bool singleMode = false;   // "Microsoft Kalkulator modus": only the newest entry counts
  bool alwaysOnTop = false;
  QString operand = QStringLiteral("0");
};

// Ten flag characters, then the operand.
QString CalcFlagText(const CalcFlags& flags);
// Padded with "0" to ten characters; an operator digit that is not 0-2 selects "%"; an
// empty operand reads as "0".
CalcFlags ParseCalcFlagText(const QString& text);

// What the labels show. Texts are FormatThousands(14, 2, ...); the count a whole number.
struct CalcFigures {
  double sum = 0, average = 0, square = 0, root = 0, other = 0, amount = 0, vat = 0;
  int count = 0;
  bool rootDefined = true;  // false for a negative sum: square and root show empty
  QString sumText, averageText, countText, squareText, rootText, otherText, amountText, vatText;
  QString amountCaption;  // "inkl. mva" / "eks. mva"
};

// The value an input line stands for, with sum the list's sum: "x", "*x" (sum × x),
// "/x" (sum / x), "a*b" and "a/b". Any other mix of operators, a zero divisor, a result
// of 0 (which also catches a text that is not a number) or a value that is not finite
// gives nothing.
std::optional<double> EvaluateCalcInput(const QString& input, double sum);

// The entry text of a value: grouped like FormatThousands, right-aligned in 16 characters
// (wider values are not cut).
QString CalcEntryText(double value);

// The keys of the input field, with V the number in the input text.
QString CalcSquareText(const QString& input);  // "K": V × V
QString CalcPiText();                          // "P": 3.14159265
std::optional<QString> CalcRootText(const QString& input);  // "R": none for a negative V
QString CalcSineText(const QString& input);    // "S": sine of V degrees

// A figure as it goes to the clipboard or is dragged out: every blank removed.
QString CalcClipboardText(const QString& figure);

// The window height with "Juster vindu etter antall": base + 14 px per entry, at most the
// screen's height.
int CalcWindowHeight(int baseHeight, int entries, int screenHeight);

// The list file: FolderPath("data") + "liste.kalkulator" + suffix ("" or one digit).
QString CalcListFile(const QString& suffix);

class Calculator {
 public:
  const QList<CalcEntry>& entries() const { return entries_; }
  void setEntries(const QList<CalcEntry>& entries) { entries_ = entries; }
  CalcFlags& flags() { return flags_; }
  const CalcFlags& flags() const { return flags_; }

  // Enters an input line at the top of the list, marked (in single mode the others are
  // unmarked). False, and the list untouched, when the input stands for no value.
  bool enter(const QString& input);

  void toggle(int index);
  void markAll();
  void markNone();
  void invertMarks();
  // Unmarks the smallest and the largest entry (the first of equal values); false on an
  // empty list.
  bool markMinMax();
  // Deletes the unmarked entries; returns how many went.
  int deleteUnmarked();
  void clear() { entries_.clear(); }

  double sum() const;
  CalcFigures figures() const;

  // Writes every entry, newest first ("1"/"0" then the text). False with the failure shown
  // (text-file message) when the file cannot be written.
  bool saveList(const QString& path) const;
  // Replaces the list with the file's entries; a missing file leaves the list and gives
  // false.
  bool loadList(const QString& path);

 private:
  QList<CalcEntry> entries_;
  CalcFlags flags_;
};

}  // namespace bedrivo::tools
