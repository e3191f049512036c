// bedrivo-cli hours: registrations, the month overview and hours into an order's lines, on
// the core functions the time registration screens use, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "foundation/settings_store.h"
#include "registers/planned/planned_registers.h"
#include "registers/sales/document_open.h"
#include "registers/staff/staff_register.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/month_overview.h"
#include "registers/time/registrations.h"
#include "registers/time/time_input.h"
#include "registers/time/time_register.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::cli {
namespace {

// Without --initials this is the logged-in user. With it, this is the staff user with those
// initials, or 0 with a message when none is found; every caller treats 0 as failure.
int UserOf(const Args& a, db::DatabaseModule& dm) {
  if (!a.has(QStringLiteral("--initials"))) return App().user.CurrentUserId;
  const QString who = a.value(QStringLiteral("--initials"));
  const int id = staff::FindUserId(dm, who);
  if (id == 0) Err(QStringLiteral("Finner ikke personen: ") + who);
  return id;
}

// Fills a NewRegistration from the options, checking each given option in turn, and saves it with
// AddRegistration. The order of the checks decides which error is reported first. Bad times or
// types are usage errors (kUsage); an unknown person, project or order, or a failed save, gives
// kFailed.
int AddHours(const Args& a, db::DatabaseModule& dm) {
  timereg::NewRegistration r;
  r.userId = UserOf(a, dm);
  if (r.userId == 0) return kFailed;
  // Hours of someone else need the right to choose the person on the screen.
  if (r.userId != App().user.CurrentUserId && !db::HasRight(QStringLiteral("calendar"), QLatin1Char('D'))) {
    Err(QStringLiteral("Ingen tilgang: timer for andre enn deg selv krever D-tilgang til calendar"));
    return kFailed;
  }
  QString why;
  QString date = a.value(QStringLiteral("--date"));
  QDate iso;
  // A date that ParseInputDate reads is rewritten in dd.MM.yyyy form before EntryTimes sees it. A
  // date it does not read is passed on unchanged for EntryTimes to judge.
  if (ParseInputDate(date, &iso, nullptr)) date = iso.toString(QStringLiteral("dd.MM.yyyy"));
  // Today's date is passed in. EntryTimes fills r.from and r.to, or gives the reason, which is
  // reported as a usage error.
  if (!timereg::EntryTimes(date, a.value(QStringLiteral("--from")), a.value(QStringLiteral("--to")),
                           QDate::currentDate(), &r.from, &r.to, &why)) {
    Err(why);
    return kUsage;
  }
  if (a.has(QStringLiteral("--type"))) {
    // A value that is not a number becomes 0. Any type without a TimeTypeText is refused. Without
    // --type, the type NewRegistration starts with is kept.
    r.timetype = a.value(QStringLiteral("--type")).toInt();
    if (timereg::TimeTypeText(r.timetype).isEmpty()) {
      Err(QStringLiteral("Ukjent timetype: ") + a.value(QStringLiteral("--type")) +
          QStringLiteral(" (1, 2, 3, 4, 7, 9 eller 16)"));
      return kUsage;
    }
  }
  if (a.has(QStringLiteral("--absence"))) {
    r.timetype2 = a.value(QStringLiteral("--absence")).toInt();
    // An absence type is refused unless the time type is timereg::kAbsence, whether it came from
    // --type or from the registration's starting value, and unless AbsenceTypeText knows it.
    if (r.timetype != timereg::kAbsence || timereg::AbsenceTypeText(r.timetype2).isEmpty()) {
      Err(QStringLiteral("Ukjent fraværstype: ") + a.value(QStringLiteral("--absence")) +
          QStringLiteral(" (16 til 25, med --type 16)"));
      return kUsage;
    }
  }
  if (a.has(QStringLiteral("--project"))) {
    // A project number that is not found gives 0 and stops the command before anything is saved.
    r.projectId = planned::FindProjectId(dm, a.value(QStringLiteral("--project")));
    if (r.projectId == 0) {
      Err(QStringLiteral("Finner ikke prosjektnummer: ") + a.value(QStringLiteral("--project")));
      return kFailed;
    }
  }
  if (a.has(QStringLiteral("--order"))) {
    // An order number that is not found gives an id of zero or less and likewise stops before
    // saving.
    r.orderId = sales::FindDocumentId(dm.connection(), sales::DocumentKind::Order, a.value(QStringLiteral("--order")));
    if (r.orderId <= 0) {
      Err(QStringLiteral("Finner ikke ordrenummer: ") + a.value(QStringLiteral("--order")));
      return kFailed;
    }
  }
  r.subject = a.value(QStringLiteral("--text"));
  r.done = a.has(QStringLiteral("--done"));
  // AddRegistration returns 0 on failure and gives the reason in why.
  const qint64 id = timereg::AddRegistration(dm, r, &why);
  if (id == 0) {
    Err(QStringLiteral("Kan ikke lagre timene: ") + why);
    return kFailed;
  }
  db::Result saved;
  // The saved row is read back to print the split that saving produced: id, hours, hours_50 and
  // hours_100, tab-separated, with two decimals. If the read fails, nothing is printed, but the
  // exit code is still kOk.
  if (dm.connection().queryParams(QStringLiteral("SELECT hours,hours_50,hours_100 FROM calendar WHERE id=?"), {id}, saved) &&
      saved.rowCount())
    Out(QStringLiteral("%1\t%2\t%3\t%4")
            .arg(id)
            .arg(saved.value(0, 0).toDouble(), 0, 'f', 2)
            .arg(saved.value(0, 1).toDouble(), 0, 'f', 2)
            .arg(saved.value(0, 2).toDouble(), 0, 'f', 2));
  return kOk;
}

int MonthHours(const Args& a, db::DatabaseModule& dm) {
  // --month gets "-01" appended and must then read as yyyy-MM-dd, so a month outside 01 to 12, or
  // any other form, gives an invalid date and a usage error.
  const QDate first = QDate::fromString(a.value(QStringLiteral("--month")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  if (!first.isValid()) {
    Err(QStringLiteral("Ugyldig måned: ") + a.value(QStringLiteral("--month")) + QStringLiteral(" (ÅÅÅÅ-MM)"));
    return kUsage;
  }
  const int user = UserOf(a, dm);
  if (user == 0) return kFailed;
  // The shared period context is set to the whole calendar month, from its first day to the day
  // before the next month's first, so a February ends on the 28th or 29th. App().period stays
  // changed for the rest of the process.
  PeriodContext& p = App().period;
  p.CurrentYear = QString::number(first.year());
  p.ReportPeriodFrom = first.toString(QStringLiteral("yyyy.MM.dd"));
  p.ReportPeriodTo = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy.MM.dd"));
  // The module's calendar filter state is reset to its defaults and switched to time mode before
  // the user filter is applied, so nothing is left over from an earlier filter on this module.
  timereg::CalendarFilterState& s = timereg::CalendarFilter(dm);
  s = timereg::CalendarFilterState();
  s.TimeMode = true;
  timereg::ApplyCalendarFilter(dm, QStringLiteral("userid=") + QString::number(user));
  QList<timereg::OverviewRow> rows;
  QString why;
  if (!timereg::ReadOverviewRows(dm, &rows, &why)) {
    Err(QStringLiteral("Kan ikke lese timene: ") + why);
    return kFailed;
  }
  const timereg::MonthOverview o = timereg::ComputeMonthOverview(rows, first.year());
  // The setting chooses two decimals, otherwise one, and only the requested month is shown, as CSV
  // or as text.
  const int decimals = SettingBool(QStringLiteral("Arbeid_ToDesimaler")) ? 2 : 1;
  Out(a.has(QStringLiteral("--csv")) ? timereg::MonthOverviewCsv(o, decimals, {first.month()})
                                     : timereg::MonthOverviewText(o, decimals, {first.month()}));
  return kOk;
}

int HoursToOrder(const Args& a, db::DatabaseModule& dm) {
  const QString number = a.positional.value(2);
  const qint64 id = sales::FindDocumentId(dm.connection(), sales::DocumentKind::Order, number);
  if (id <= 0) {
    Err(QStringLiteral("Finner ikke ordrenummer: ") + number);
    return kFailed;
  }
  QString why;
  // --mark is passed on as given, and is empty when absent. A negative count means the order could
  // not be opened; 0 lines is still success.
  const int made = timereg::TransferHoursToOrder(dm, id, a.value(QStringLiteral("--mark")), &why);
  if (made < 0) {
    Err(QStringLiteral("Kan ikke åpne ordren: ") + why);
    return kFailed;
  }
  Out(QStringLiteral("%1 linjer").arg(made));
  return kOk;
}

int cmdHours(const Args& a) {
  const QString action = a.positional.value(1);
  // Each action needs an exact number of positional words: two for add and month, three for
  // to-order. month also needs --month. Anything else prints the usage text before any login.
  const bool add = action == QLatin1String("add") && a.positional.size() == 2;
  const bool month = action == QLatin1String("month") && a.positional.size() == 2 && a.has(QStringLiteral("--month"));
  const bool toOrder = action == QLatin1String("to-order") && a.positional.size() == 3;
  if (!add && !month && !toOrder) {
    Err(QStringLiteral(
        "Bruk: bedrivo-cli hours add [--initials INIT] --date DATO --from TT:MM --to TT:MM [--project NR]\n"
        "                         [--order NR] [--text T] [--type N] [--absence N] [--done] --database NAVN\n"
        "      bedrivo-cli hours month [--initials INIT] --month ÅÅÅÅ-MM [--csv] --database NAVN\n"
        "      bedrivo-cli hours to-order ORDRENR [--mark M] --database NAVN"));
    return kUsage;
  }
  db::DatabaseModule dm;
  // The login comes before the rights checks. Each action checks the rights its screen needs;
  // to-order needs W on calendar and items and R on orders.
  if (!StaffLogin(a, dm)) return kFailed;
  if (month) {
    if (!Allowed({QStringLiteral("calendar")}, QLatin1Char('R'), QStringLiteral("timeregistreringen"))) return kFailed;
    return MonthHours(a, dm);
  }
  if (add) {
    if (!Allowed({QStringLiteral("calendar")}, QLatin1Char('W'), QStringLiteral("timeregistreringen"))) return kFailed;
    return AddHours(a, dm);
  }
  if (!Allowed({QStringLiteral("calendar"), QStringLiteral("items")}, QLatin1Char('W'),
               QStringLiteral("timer til ordrelinjer")) ||
      !Allowed({QStringLiteral("orders")}, QLatin1Char('R'), QStringLiteral("timer til ordrelinjer")))
    return kFailed;
  return HoursToOrder(a, dm);
}

// All these options take the next word as their value; --done and --csv stay flags.
const int registered = [] {
  AddValueOptions({QStringLiteral("--initials"), QStringLiteral("--date"), QStringLiteral("--from"),
                   QStringLiteral("--to"), QStringLiteral("--project"), QStringLiteral("--order"),
                   QStringLiteral("--text"), QStringLiteral("--type"), QStringLiteral("--absence"),
                   QStringLiteral("--month"), QStringLiteral("--mark")});
  return 0;
}();

}  // namespace

// Registers the "hours" area. Its help text documents --date as ÅÅÅÅ-MM-DD and the output columns
// of add.
BEDRIVO_CLI_COMMAND({QStringLiteral("hours"),
                     QStringLiteral(
                         "  hours add [--initials INIT] --date ÅÅÅÅ-MM-DD --from TT:MM --to TT:MM\n"
                         "            [--project NR] [--order NR] [--text T] [--type N] [--absence N] [--done]\n"
                         "            --database NAVN\n"
                         "      en timeregistrering (timetype 1 når ikke gitt), delt i normaltid, 50 % og 100 %\n"
                         "      etter arbeidsinnstillingene; en sluttid før starttiden er neste dag; skriver\n"
                         "      id, timer, 50%, 100%\n"
                         "  hours month [--initials INIT] --month ÅÅÅÅ-MM [--csv] --database NAVN\n"
                         "      timeoversikten for måneden (timer, 50%, 100%, sum, avsp., fråvær, ferie,\n"
                         "      total, min., diff.)\n"
                         "  hours to-order ORDRENR [--mark M] --database NAVN\n"
                         "      ferdige, ikke anførte timer på ordren inn som ordrelinjer\n"
                         "      innlogging som ansatt (lese-/skrivetilgang til calendar, items og orders)\n"),
                     cmdHours});

}  // namespace bedrivo::cli
