/*
 * Turns finished calendar hour registrations of the current order or project into work lines of
 * the line query, and marks each registration billed. One query reads the candidates in time
 * order. Each row yields one to three WorkLines priced from the kRateSettings entries, and
 * saveLine posts them into the items dataset. A registration's lines and its billed mark are
 * committed together, and the loop stops at the first failure.
 */
#include "registers/sales/hours_to_lines.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/date_text.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"

#include <QDateTime>

namespace bedrivo::sales {

namespace {

struct Registration {
  qint64 id = 0;
  int readOrder = 0, status = 0, timetype = 0;
  QDateTime from;
  QString initials, subject;
  double hours = 0, hours50 = 0, hours100 = 0;
};

struct WorkLine {
  QString code, text, mark;
  QDate date;
  double price = 0, count = 0, cost = 0;
};

// Normal hours, 50 % and 100 % overtime: the settings of each and what its line text adds.
struct RateSettings {
  const char *code, *price, *cost, *suffix;
};
// Entries 0, 1 and 2 line up with the hours array built from hours, hours_50 and hours_100, so
// rates[k] prices hours[k].
constexpr RateSettings kRateSettings[] = {
    {"Arbeid_Varenummer", "Arbeid_Timepris", "Arbeid_Kostpris", ""},
    {"Arbeid_Varenummer50", "Arbeid_Timepris_50", "Arbeid_Kostpris50", "50% overtid"},
    {"Arbeid_Varenummer100", "Arbeid_Timepris_100", "Arbeid_Kostpris100", " 100% overtid"},
};

// Posts one "TIM" line. A failed post is cancelled before returning false, so the caller can read
// items.lastError() with the dataset out of insert mode.
bool saveLine(db::Dataset& items, const WorkLine& w) {
  if (!items.insert()) return false;
  items.setValue(QStringLiteral("productcode"), w.code);
  items.setValue(QStringLiteral("date"), w.date);
  items.setValue(QStringLiteral("producttext"), w.text);
  items.setValue(QStringLiteral("price"), w.price);
  items.setValue(QStringLiteral("piece"), QStringLiteral("TIM"));
  items.setValue(QStringLiteral("itemcount"), w.count);
  items.setValue(QStringLiteral("cost"), w.cost);
  items.setValue(QStringLiteral("mark"), w.mark);
  if (items.post()) return true;
  items.cancel();
  return false;
}

}  // namespace

int TransferHoursToLines(db::DatabaseModule& dm, const QString& mark) {
  const CurrentDocumentContext& ctx = App().doc;
  const bool orderContext = ctx.CurrentOrderId != 0;
  // An order context takes precedence over a project context. With neither, or without write
  // right, the function returns 0 without the "Ingen timer" message.
  if ((!orderContext && ctx.CurrentProjectId == 0) || !CanWriteLines()) return 0;
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() && !RefreshItems(dm)) return 0;

  // A registration never billed has read_order NULL as often as 0.
  const QString sql =
      QStringLiteral(
          "SELECT calendar.id,calendar.read_order,calendar.status,calendar.timetype,calendar.time_from,"
          "users.initials,calendar.subject,calendar.hours,calendar.hours_50,calendar.hours_100 FROM calendar "
          "LEFT JOIN users ON users.id=calendar.userid WHERE COALESCE(calendar.read_order,0)<>1 AND "
          "calendar.status=20 AND (calendar.timetype=1 OR calendar.timetype=3) AND ") +
      (orderContext ? QStringLiteral("calendar.orderid=") + db::SqlInt(ctx.CurrentOrderId)
                    : QStringLiteral("calendar.projectid=") + db::SqlInt(ctx.CurrentProjectId)) +
      QStringLiteral(" ORDER BY calendar.time_from,calendar.id");
  db::Result r;
  if (!dm.connection().query(sql, r)) {
    ShowFailure(QStringLiteral("Kan ikke lese timene: ") + dm.connection().lastError(), QStringLiteral("Feil"));
    return 0;
  }

  // The three kinds of hours with their own product code, price and cost.
  struct Rate {
    QString code;
    double price = 0, cost = 0;
    QString suffix;  // added to the line text
  };
  QList<Rate> rates;
  for (const RateSettings& k : kRateSettings)
    rates << Rate{SettingText(QLatin1String(k.code)), SettingNumber(QLatin1String(k.price)),
                  SettingNumber(QLatin1String(k.cost)), QString::fromUtf8(k.suffix)};
  const bool overtimeApart = SettingBool(QStringLiteral("Arbeid_FakturerOvertid"));

  int made = 0;
  for (int i = 0; i < r.rowCount(); ++i) {
    Registration g;
    g.id = r.value(i, 0).toLongLong();
    g.readOrder = r.value(i, 1).toInt();
    g.status = r.value(i, 2).toInt();
    g.timetype = r.value(i, 3).toInt();
    g.from = r.value(i, 4).toDateTime();
    g.initials = r.value(i, 5).toString();
    g.subject = r.value(i, 6).toString();
    g.hours = r.value(i, 7).toDouble();
    g.hours50 = r.value(i, 8).toDouble();
    g.hours100 = r.value(i, 9).toDouble();
    if (g.readOrder == 1 || g.status < 20 || g.timetype == 0 || g.timetype == 2 ||
        (g.timetype >= 4 && g.timetype <= 10))
      continue;

    const QString day = DateText(g.from.date());
    WorkLine base;
    base.date = g.from.date();
    base.mark = mark;
    base.text = g.subject;
    // The test is on the raw column, so only a registration with no matching user gets no prefix.
    // Empty initials still give "Arbeid () ".
    if (!r.value(i, 5).isNull()) base.text = QStringLiteral("Arbeid (") + g.initials + QStringLiteral(") ") + base.text;
    const auto codeFor = [&](const QString& setting) { return setting.isEmpty() ? day : setting; };
    base.code = codeFor(rates[0].code);
    // With a product code set, the text starts with the day; without one, the day becomes the
    // code. Either way the day appears once.
    if (!rates[0].code.isEmpty()) base.text = day + QLatin1Char(' ') + base.text;

    QList<WorkLine> lines;
    const auto add = [&](const Rate& rate, double count) {
      WorkLine w = base;
      w.code = codeFor(rate.code);
      w.text = base.text + rate.suffix;
      w.price = rate.price;
      w.count = count;
      w.cost = rate.cost;
      lines << w;
    };
    // Example with the setting on: 7.5 normal hours, 2 at 50 % and 0 at 100 % give two lines of
    // 7.5 and 2 hours. With the setting off, or for time type 3, there is one normal-rate line of
    // 9.5.
    if (g.timetype != 3 && overtimeApart) {
      const double hours[] = {g.hours, g.hours50, g.hours100};
      for (int k = 0; k < 3; ++k)
        if (hours[k] > 0) add(rates[k], hours[k]);
    } else {
      add(rates[0], g.hours + g.hours50 + g.hours100);
    }
    // This is reached only when all hours are 0 with overtime apart, since the single-line branch
    // always adds a line, even of 0 hours. Such a registration stays unbilled and is read again
    // next time.
    if (lines.isEmpty()) continue;

    // The lines and the billed mark of one registration go together or not at all.
    QString error;
    {
      db::TransactionGuard tx(dm.connection());
      if (!tx.ok()) error = dm.connection().lastError();
      for (const WorkLine& w : lines) {
        // After the first error the remaining lines are skipped. "avbrutt" keeps the error
        // non-empty when the dataset gives no text.
        if (error.isEmpty() && !saveLine(items, w))
          error = items.lastError().isEmpty() ? QStringLiteral("avbrutt") : items.lastError();
      }
      if (error.isEmpty()) {
        const bool marked =
            orderContext ? ExecLogged(dm.connection(),
                                      QStringLiteral("UPDATE calendar SET read_order=1, orderid=? WHERE id=?"),
                                      {ctx.CurrentOrderId, g.id})
                         : ExecLogged(dm.connection(), QStringLiteral("UPDATE calendar SET read_order=1 WHERE id=?"),
                                      {g.id});
        // The commit is tried only after the billed mark succeeds.
        if (!marked || !tx.commit()) error = dm.connection().lastError();
      }
    }
    if (!error.isEmpty()) {
      items.refresh();
      ShowFailure(QStringLiteral("Kan ikke overføre timene: ") + error, QStringLiteral("Feil"));
      // Registrations before the failing one stay committed and are counted in made; later ones
      // are not tried.
      break;
    }
    made += static_cast<int>(lines.size());
  }
  db::Dataset& calendar = dm.CalendarTable();
  // The calendar is refreshed only when lines were made and no calendar record is being edited, so
  // an edit in progress is not disturbed.
  if (made > 0 && calendar.isOpen() && !calendar.isEditing()) calendar.refresh();
  // This message also appears after a failure on the first registration, following its error
  // message.
  if (made == 0) ShowMessage(QStringLiteral("Hent timer fra kalender"), QStringLiteral("Ingen timer å overføre"));
  return made;
}

}  // namespace bedrivo::sales
