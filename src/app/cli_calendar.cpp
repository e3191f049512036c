// bedrivo-cli calendar, todo and jobs: the calendar as an iCalendar file, the to-do list of
// the start page and calendar entries made from standard jobs, on the core functions the
// screens use, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "registers/calendar/ical_export.h"
#include "registers/calendar/jobs.h"
#include "registers/calendar/start_page.h"
#include "registers/staff/staff_register.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::cli {
namespace {

using namespace Qt::StringLiterals;

// Whose rows: --initials, the logged-in user when not given. 0 (told) when nobody has them.
qint64 WhoseId(const Args& a, db::DatabaseModule& dm, QString* initials) {
  // Without --initials, the logged-in user's id and initials are taken directly and no lookup is
  // made. With --initials, the trimmed value is looked up, and 0 comes back with a message when
  // nobody has it.
  if (!a.has(u"--initials"_s)) {
    *initials = App().user.CurrentUserInitials;
    return App().user.CurrentUserId;
  }
  *initials = a.value(u"--initials"_s).trimmed();
  const int id = staff::FindUserId(dm, *initials);
  if (id == 0) Err(u"Finner ikke personen: "_s + *initials);
  return id;
}

// A missing option returns true and leaves the date as it was, which stays invalid for a default
// QDate. A parse error prints "option: reason" and returns false.
bool DateOption(const Args& a, const QString& option, QDate* date) {
  if (!a.has(option)) return true;
  QString why;
  if (!ParseInputDate(a.value(option), date, &why)) {
    Err(option + u": "_s + why);
    return false;
  }
  return true;
}

int ExportCalendar(const Args& a) {
  const QString path = a.value(u"--ics"_s);
  QDate from, to;
  // Only the missing file gets a message here, because DateOption has already printed its own. The
  // date order is checked before any login.
  if (path.isEmpty() || !DateOption(a, u"--from"_s, &from) || !DateOption(a, u"--to"_s, &to)) {
    if (path.isEmpty()) Err(u"--ics FIL mangler"_s);
    return kUsage;
  }
  if (from.isValid() && to.isValid() && to < from) {
    Err(u"--to er før --from"_s);
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"calendar"_s}, QLatin1Char('R'), u"kalenderen"_s)) return kFailed;
  QString initials;
  const qint64 userId = WhoseId(a, dm, &initials);
  if (userId == 0) return kFailed;
  // The person's appointments and to-do items the login may see, as the calendar list
  // shows them.
  QString condition = db::RecordFilter(u"calendar"_s, true) + u" AND timetype=0 AND userid="_s + db::SqlInt(userId);
  if (from.isValid()) condition += u" AND time_from>="_s + db::SqlDate(from);
  // The upper bound is the to-date's 23:59:59 written as yyyy.MM.dd text, so entries starting at
  // any time on that day are included.
  if (to.isValid()) condition += u" AND time_from<="_s + db::SqlText(to.toString(u"yyyy.MM.dd"_s) + u" 23:59:59"_s);
  int count = 0;
  QString why;
  // The exported name uses the given initials when --initials is set and the current user's name
  // otherwise, then "@" and the server name.
  const QString name = (a.has(u"--initials"_s) ? initials : App().user.CurrentUserName) + u"@"_s +
                       calendar::ServerNameForExport(dm.connection());
  if (!calendar::ExportCalendar(dm.connection(), condition, name, path, &count, &why)) {
    Err(u"Kan ikke skrive %1: %2"_s.arg(path, why));
    return kFailed;
  }
  Out(u"%1 oppføringer skrevet til %2"_s.arg(count).arg(path));
  return kOk;
}

// Accepts only "calendar export" with no further positionals.
int cmdCalendar(const Args& a) {
  if (a.positional.value(1) != u"export"_s || a.positional.size() != 2) {
    Err(u"Bruk: bedrivo-cli calendar export [--initials I] [--from D --to D] --ics FIL --database NAVN"_s);
    return kUsage;
  }
  return ExportCalendar(a);
}

// list takes 2 positionals, while add and done take 3. The id for done is checked before login.
// Listing needs the read right and the other actions need the write right on calendar.
int cmdTodo(const Args& a) {
  const QString action = a.positional.value(1);
  const bool list = action == u"list"_s && a.positional.size() == 2;
  const bool add = action == u"add"_s && a.positional.size() == 3;
  const bool done = action == u"done"_s && a.positional.size() == 3;
  if (!list && !add && !done) {
    Err(u"Bruk: bedrivo-cli todo list [--initials I] --database NAVN\n"
        "      bedrivo-cli todo add TEKST --database NAVN\n"
        "      bedrivo-cli todo done ID --database NAVN"_s);
    return kUsage;
  }
  qint64 id = 0;
  if (done) {
    bool ok = false;
    id = a.positional.value(2).toLongLong(&ok);
    if (!ok || id <= 0) {
      Err(u"Ugyldig id: "_s + a.positional.value(2));
      return kUsage;
    }
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"calendar"_s}, list ? QLatin1Char('R') : QLatin1Char('W'), u"kalenderen"_s)) return kFailed;
  QString why;
  if (list) {
    calendar::Whose w = calendar::CurrentWhose();
    w.userId = WhoseId(a, dm, &w.initials);
    if (w.userId == 0) return kFailed;
    QList<calendar::StartItem> items;
    if (!calendar::ToDoItems(dm.connection(), w, 100000, &items, &why)) {
      Err(u"Kan ikke lese oppgavene: "_s + why);
      return kFailed;
    }
    for (const calendar::StartItem& i : items)
      Out(QString::number(i.id) + QLatin1Char('\t') + i.from.toString(u"dd.MM.yyyy"_s) + QLatin1Char('\t') + i.text);
    return kOk;
  }
  // The calendar table is opened only for add and done; listing reads through the connection.
  if (!db::OpenTable(dm.CalendarTable())) {
    Err(u"Kan ikke åpne kalenderen"_s);
    return kFailed;
  }
  if (add) {
    const qint64 newId = calendar::AddToDo(dm, a.positional.value(2), &why);
    if (newId == 0) {
      Err(u"Oppgaven ble ikke lagret: "_s + why);
      return kFailed;
    }
    Out(QString::number(newId));
    return kOk;
  }
  // A successful done prints nothing.
  if (!calendar::MarkDone(dm, id, &why)) {
    Err(u"Oppgave %1: %2"_s.arg(id).arg(why));
    return kFailed;
  }
  return kOk;
}

// The job number is positional 2 and must parse as an integer. Both rights are checked before the
// job is looked up: read on jobs and write on calendar.
int cmdJobs(const Args& a) {
  const QString action = a.positional.value(1);
  bool ok = false;
  const int number = a.positional.value(2).trimmed().toInt(&ok);
  if (action != u"to-calendar"_s || a.positional.size() != 3 || !ok) {
    Err(u"Bruk: bedrivo-cli jobs to-calendar JOBBNR --database NAVN"_s);
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"jobs"_s}, QLatin1Char('R'), u"jobbregisteret"_s) ||
      !Allowed({u"calendar"_s}, QLatin1Char('W'), u"kalenderen"_s))
    return kFailed;
  // The job's number is turned into its row id, and 0 means no such job.
  const qint64 job = calendar::FindJobId(dm, number);
  if (job == 0) {
    Err(u"Finner ikke jobb nr. %1"_s.arg(number));
    return kFailed;
  }
  if (!db::OpenTable(dm.CalendarTable())) {
    Err(u"Kan ikke åpne kalenderen"_s);
    return kFailed;
  }
  QString why;
  const qint64 id = calendar::MakeFromJob(dm, job, calendar::JobTarget::NewRow, calendar::JobTimes::Today,
                                          QDateTime::currentDateTime(), &why);
  if (id == 0) {
    Err(u"Ingen kalenderoppføring laget: "_s + why);
    return kFailed;
  }
  db::Result r;
  // The new row is read back only for the printout. When no row comes back, the id is still
  // printed and the other fields are empty.
  dm.connection().queryParams(u"SELECT time_from, time_to, subject FROM calendar WHERE id=?"_s, {id}, r);
  const auto shown = [&](int column) { return r.rowCount() ? r.value(0, column).toDateTime().toString(u"dd.MM.yyyy HH:mm"_s) : QString(); };
  Out(QStringList{QString::number(id), shown(0), shown(1), r.rowCount() ? r.value(0, 2).toString() : QString()}.join(
      QLatin1Char('\t')));
  return kOk;
}

const int registered = [] {
  AddValueOptions({u"--ics"_s, u"--initials"_s, u"--from"_s, u"--to"_s});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({u"calendar"_s,
                     u"  calendar export [--initials I] [--from D --to D] --ics FIL --database NAVN\n"
                     "      personens avtaler og oppgaver (din egen kalender når I ikke er gitt) som\n"
                     "      iCalendar-fil; med --from/--to (ÅÅÅÅ-MM-DD) bare de som starter i perioden\n"
                     "      innlogging som ansatt (lesetilgang til calendar)\n"_s,
                     cmdCalendar});

BEDRIVO_CLI_COMMAND({u"todo"_s,
                     u"  todo list [--initials I] --database NAVN\n"
                     "      de åpne oppgavene (id, dato, tekst), som på startsiden\n"
                     "  todo add TEKST --database NAVN\n"
                     "      ny oppgave for deg; skriver id-en\n"
                     "  todo done ID --database NAVN\n"
                     "      oppgaven med denne id-en er utført\n"
                     "      innlogging som ansatt (lese- eller skrivetilgang til calendar)\n"_s,
                     cmdTodo});

BEDRIVO_CLI_COMMAND({u"jobs"_s,
                     u"  jobs to-calendar JOBBNR --database NAVN\n"
                     "      ny kalenderoppføring fra standardjobben, i dag med jobbens klokkeslett;\n"
                     "      skriver id, fra, til og tekst\n"
                     "      innlogging som ansatt (lesetilgang til jobs, skrivetilgang til calendar)\n"_s,
                     cmdJobs});

}  // namespace bedrivo::cli
