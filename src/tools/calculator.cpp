/*
 * Holds the tape calculator's logic apart from its window. Input lines become values through
 * EvaluateCalcInput against the sum of the marked entries. Each value is stored as formatted text,
 * and sums and figures parse that text back. The flag text packs the window's choices into ten
 * characters followed by the operand. List files hold one line per entry with a mark digit in
 * front. Figures derive the average, square, root, the operator calculation and a 25 % VAT split
 * from the marked sum.
 */
#include "tools/calculator.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/text_file_io.h"

#include <QFileInfo>
#include <cmath>
#include <numbers>

namespace bedrivo::tools {

namespace {

QChar Flag(bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); }

QString Figure(double value) { return FormatThousands(14, 2, value); }

}  // namespace

// Positions 1 to 5 are the panel and key flags, 6 is the operator digit, 7 and 8 are always "00",
// 9 and 10 are single mode and on top, then comes the operand. Example: VAT panel on, Divide,
// operand 4 gives "0100010000" followed by "4".
QString CalcFlagText(const CalcFlags& f) {
  QString s;
  s += Flag(f.averagePanel);
  s += Flag(f.vatPanel);
  s += Flag(f.otherPanel);
  s += Flag(f.vatIncluded);
  s += Flag(f.keyboard);
  s += QChar(QLatin1Char('0').unicode() + static_cast<int>(f.op));
  s += QStringLiteral("00");
  s += Flag(f.singleMode);
  s += Flag(f.alwaysOnTop);
  return s + f.operand;
}

CalcFlags ParseCalcFlagText(const QString& text) {
  QString s = text;
  // Padding makes indexes up to 10 exist for a short text; positions 7 and 8 are never read.
  if (s.size() < 10) s += QString(10 - s.size(), QLatin1Char('0'));
  const auto on = [&s](int position) { return s[position - 1] == QLatin1Char('1'); };
  CalcFlags f;
  f.averagePanel = on(1);
  f.vatPanel = on(2);
  f.otherPanel = on(3);
  f.vatIncluded = on(4);
  f.keyboard = on(5);
  // Index 5 is position 6, the operator digit.
  const QChar op = s[5];
  f.op = op == QLatin1Char('1')   ? CalcOperator::Divide
         : op == QLatin1Char('2') ? CalcOperator::Multiply
                                  : CalcOperator::Percent;
  f.singleMode = on(9);
  f.alwaysOnTop = on(10);
  f.operand = s.mid(10);
  if (f.operand.trimmed().isEmpty()) f.operand = QStringLiteral("0");
  return f;
}

// Examples with sum 10: "*3" takes the sum as the left operand and gives 30, "6/4" gives 1.5 and
// "/0" gives nothing.
std::optional<double> EvaluateCalcInput(const QString& input, double sum) {
  const QString t = input.trimmed();
  const qsizetype stars = t.count(QLatin1Char('*'));
  const qsizetype slashes = t.count(QLatin1Char('/'));
  // Exactly one of the documented forms; "2*3/4" or "**2" is a typing error, not a value.
  if (stars + slashes > 1) return std::nullopt;
  double v = 0;
  if (stars + slashes == 0) {
    v = ParseNumber(t);
  } else {
    const QChar op = stars ? QLatin1Char('*') : QLatin1Char('/');
    const qsizetype at = t.indexOf(op);
    // An operator in first place (at 0) has nothing to its left, so the list's sum is the left
    // operand.
    const double left = at == 0 ? sum : ParseNumber(t.left(at));
    const double right = ParseNumber(t.mid(at + 1));
    if (op == QLatin1Char('*')) {
      v = left * right;
    } else {
      if (right == 0) return std::nullopt;
      v = left / right;
    }
  }
  if (v == 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString CalcEntryText(double value) {
  QString s = FormatThousands(14, 2, value);
  if (s.size() < 16) s.prepend(QString(16 - s.size(), QLatin1Char(' ')));
  return s;
}

QString CalcSquareText(const QString& input) {
  const double v = ParseNumber(input);
  return FormatNumber(0, 0, v * v);
}

QString CalcPiText() { return FormatNumber(100, 8, std::numbers::pi); }

std::optional<QString> CalcRootText(const QString& input) {
  const double v = ParseNumber(input);
  if (v < 0) return std::nullopt;
  return FormatNumber(0, 8, std::sqrt(v));
}

QString CalcSineText(const QString& input) {
  // Converts degrees to radians by dividing by 180/π, so 90 gives sin(π/2) = 1.
  return FormatNumberTrim(0, 10, std::sin(ParseNumber(input) / 57.29577951308232));
}

QString CalcClipboardText(const QString& figure) {
  QString s = figure;
  s.remove(QLatin1Char(' '));
  return s;
}

int CalcWindowHeight(int baseHeight, int entries, int screenHeight) {
  // Computed in 64 bits so a large entry count cannot overflow before the cap. Example: base 300,
  // 20 entries and screen 600 give 580. A screen height of 0 or less means no cap.
  const qint64 h = static_cast<qint64>(baseHeight) + 14LL * std::max(0, entries);
  return static_cast<int>(std::min<qint64>(h, screenHeight > 0 ? screenHeight : h));
}

QString CalcListFile(const QString& suffix) {
  return FolderPath(QStringLiteral("data")) + QStringLiteral("liste.kalkulator") + suffix;
}

bool Calculator::enter(const QString& input) {
  const std::optional<double> v = EvaluateCalcInput(input, sum());
  if (!v) return false;
  if (flags_.singleMode)
    for (CalcEntry& e : entries_) e.marked = false;
  // The newest entry goes first, which is also the order saveList writes.
  entries_.prepend(CalcEntry{CalcEntryText(*v), true});
  return true;
}

void Calculator::toggle(int index) {
  if (index >= 0 && index < entries_.size()) entries_[index].marked = !entries_[index].marked;
}

void Calculator::markAll() {
  for (CalcEntry& e : entries_) e.marked = true;
}

void Calculator::markNone() {
  for (CalcEntry& e : entries_) e.marked = false;
}

void Calculator::invertMarks() {
  for (CalcEntry& e : entries_) e.marked = !e.marked;
}

// Values are parsed again from the entry texts. Strict comparisons keep the first of equal values,
// and a one-entry list unmarks that single entry.
bool Calculator::markMinMax() {
  if (entries_.isEmpty()) return false;
  qsizetype lo = 0, hi = 0;
  for (qsizetype i = 1; i < entries_.size(); ++i) {
    const double v = ParseNumber(entries_[i].text);
    if (v < ParseNumber(entries_[lo].text)) lo = i;
    if (v > ParseNumber(entries_[hi].text)) hi = i;
  }
  entries_[lo].marked = false;
  entries_[hi].marked = false;
  return true;
}

int Calculator::deleteUnmarked() {
  const qsizetype before = entries_.size();
  entries_.removeIf([](const CalcEntry& e) { return !e.marked; });
  return static_cast<int>(before - entries_.size());
}

double Calculator::sum() const {
  double s = 0;
  for (const CalcEntry& e : entries_)
    if (e.marked) s += ParseNumber(e.text);
  return s;
}

CalcFigures Calculator::figures() const {
  CalcFigures f;
  f.sum = sum();
  for (const CalcEntry& e : entries_) f.count += e.marked ? 1 : 0;
  // With nothing marked, the average is 0 instead of a division by zero.
  f.average = f.count ? f.sum / f.count : 0;
  f.square = f.sum * f.sum;
  f.rootDefined = f.sum >= 0;
  f.root = f.rootDefined ? std::sqrt(f.sum) : 0;
  const double r = ParseNumber(flags_.operand);
  // A zero operand leaves other at 0, which also avoids the division by zero in Divide.
  if (r != 0) {
    switch (flags_.op) {
      case CalcOperator::Percent: f.other = r * f.sum / 100; break;
      case CalcOperator::Divide: f.other = f.sum / r; break;
      case CalcOperator::Multiply: f.other = r * f.sum; break;
    }
  }
  // VAT is worked out on the operator result when its panel is shown, and on the sum otherwise.
  const double base = flags_.otherPanel ? f.other : f.sum;
  if (flags_.vatIncluded) {
    // At 25 % VAT: with VAT included, 125 gives amount 100 and vat 25; without it, 100 gives
    // amount 125 and vat 25.
    f.amount = base / 125 * 100;
    f.vat = base - f.amount;
    f.amountCaption = QStringLiteral("eks. mva");
  } else {
    f.amount = base * 1.25;
    f.vat = f.amount - base;
    f.amountCaption = QStringLiteral("inkl. mva");
  }
  f.sumText = Figure(f.sum);
  f.averageText = Figure(f.average);
  f.countText = QString::number(f.count);
  f.squareText = f.rootDefined ? Figure(f.square) : QString();
  f.rootText = f.rootDefined ? Figure(f.root) : QString();
  f.otherText = Figure(f.other);
  f.amountText = Figure(f.amount);
  f.vatText = Figure(f.vat);
  return f;
}

bool Calculator::saveList(const QString& path) const {
  TextFileIO file;
  // TextFileIO reports success as 0; the first failing write ends the save with false.
  if (file.Create(path) != 0) return false;
  for (const CalcEntry& e : entries_) {
    if (file.WriteLine((e.marked ? QStringLiteral("1") : QStringLiteral("0")) + e.text) != 0) return false;
  }
  return file.Close() == 0;
}

bool Calculator::loadList(const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  TextFileIO file;
  if (file.OpenRead(path) != 0) return false;
  QList<CalcEntry> loaded;
  QString line;
  while (file.ReadLine(&line)) {
    // Blank lines are skipped; the first character is the mark and the rest is the text.
    if (line.isEmpty()) continue;
    QString text = line.mid(1);
    // Lines are read trimmed; the entry keeps its right-aligned width.
    if (text.size() < 16) text.prepend(QString(16 - text.size(), QLatin1Char(' ')));
    loaded.append(CalcEntry{text, line.startsWith(QLatin1Char('1'))});
  }
  // A read error keeps the current list; only a fully read file replaces it.
  if (file.LastResult() != 0) return false;
  entries_ = loaded;
  return true;
}

}  // namespace bedrivo::tools
