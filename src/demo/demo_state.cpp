/*
 * Shared helpers and the DemoState members that the generation steps use: rounding, due dates from
 * payment terms, town names, row counts per size, workday picks and the common header columns. A
 * DemoState fixes today and its random seed when it is built and gives each table a TableWriter.
 * Through finish() and fail() it records the filled tables and keeps the first error.
 */
#include "demo/demo_state.h"

#include "demo/demo_tables.h"
#include "demo/product_catalogue.h"

#include <QLocale>
#include <cmath>

namespace bedrivo::demo {


double Round2(double v) { return std::round(v * 100.0) / 100.0; }
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Takes a one- or two-digit count followed by a space, so "8 dager" gives 8 days and "30 dager"
// gives 30. Any other text, including a three-digit count, gives the date itself.
QDate DueDate(const QDate& date, const QString& terms) {
  if (terms == QLatin1String("Kontant") || terms == QStringLiteral("Omgående")) return date;
  if (terms.size() > 1 && terms[1] == QLatin1Char(' ') && terms[0].isDigit())
    return date.addDays(terms[0].digitValue());
  if (terms.size() > 2 && terms[2] == QLatin1Char(' ') && terms[0].isDigit() && terms[1].isDigit())
    return date.addDays(terms.left(2).toInt());
  return date;
}

// Lowers everything, then raises each letter that starts the text or follows a space or hyphen, so
// "MO I RANA" becomes "Mo I Rana".
QString TownName(const QString& upper) {
  QString out = upper.toLower();
  bool start = true;
  for (QChar& ch : out) {
    if (start && ch.isLetter()) ch = ch.toUpper();
    start = ch == QLatin1Char(' ') || ch == QLatin1Char('-');
  }
  return out;
}

DemoSizes SizesFor(DemoSize size) {
  if (size == DemoSize::Large)
    return {60, 20000, 200000, 2000, 10000, 50000, 11000, 10000, 200000, 200000, 3 * 365, 13, 13, 10, 7};
  return {8, 150, 400, 20, 80, 200, 50, 60, 600, 500, 365, 6, 5, 6, 5};
}

QString Company::address() const {
  return name + QStringLiteral("\r\n") + street + QStringLiteral("\r\n") + postalcode + QLatin1Char(' ') + town;
}

DemoState::DemoState(db::Connection& conn, const DemoOptions& o, std::function<void(const QString&)> p)
    : c(conn),
      options(o),
      today(o.today.isValid() ? o.today : QDate::currentDate()),
      sizes(SizesFor(o.size)),
      random(o.size == DemoSize::Large ? 0x6265647269766fULL : 0x64656d6f6461ULL),
      progress(std::move(p)) {}

std::vector<int> DemoState::staffWithRole(Staff::Role role) const {
  std::vector<int> ids;
  for (const Staff& s : staff)
    if (s.role == role) ids.push_back(s.id);
  return ids;
}

int DemoState::workProduct() const { return regularProducts + kServiceWork; }

// Starts on a random day in the span and walks forward up to 14 days, wrapping from to back to
// from. If none of those is a workday, it goes on past to. When to is before from, the span is 0
// and the search starts at from.
QDate DemoState::workday(DemoRandom& r, const QDate& from, const QDate& to) const {
  const auto isWorkday = [this](const QDate& d) { return d.dayOfWeek() <= 5 && !holidays.contains(d); };
  const int span = static_cast<int>(std::max<qint64>(0, from.daysTo(to)));
  QDate d = from.addDays(r.below(span + 1));
  for (int i = 0; i <= span && i < 14; ++i) {
    if (isWorkday(d)) return d;
    d = d.addDays(1);
    if (d > to) d = from;
  }
  while (!isWorkday(d)) d = d.addDays(1);
  return d;
}

std::unique_ptr<TableWriter> DemoState::writer(const QString& table) {
  return std::make_unique<TableWriter>(c, table, DemoColumns(table), method, options.tempFolder);
}

bool DemoState::finish(TableWriter& w, const QElapsedTimer& started) {
  filledTables << w.table();
  if (!w.finish()) return fail(w.error());
  if (progress)
    progress(QStringLiteral("%1: %2 rader (%3 s)")
                 .arg(w.table())
                 .arg(w.rowsWritten())
                 .arg(started.elapsed() / 1000.0, 0, 'f', 1));
  return true;
}

bool DemoState::fail(const QString& text) {
  // Only the first message is kept, and later failures leave it as it is.
  if (error.isEmpty()) error = text;
  return false;
}

void DemoState::header(TableWriter& w, qint64 id, int rwxAll, const QString& note, int usertag, int favorite,
                       const QDate& created, int creator) const {
  w.integer(id);
  if (created.isValid()) w.text(created.toString(QStringLiteral("dd.MM.yyyy")));
  else w.null();
  if (creator > 0) w.integer(creator);
  else w.null();
  w.integer(7).integer(7).integer(rwxAll).integer(owner).integer(ownerGroup).integer(favorite);
  w.textOrNull(note);
  w.integer(usertag);
}

}  // namespace bedrivo::demo
