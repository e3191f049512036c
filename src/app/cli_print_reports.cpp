// bedrivo-cli print timesheet|deviation|project|todo: the time sheet, the deviation report,
// the project report and the to-do list through the PDF printer, each read and drawn by
// the same functions the screens use.
#include "app/cli_print_reports.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "registers/calendar/start_page.h"
#include "registers/reports/deviation_report.h"
#include "registers/reports/note_printout.h"
#include "registers/reports/project_report.h"
#include "registers/reports/time_sheet.h"
#include "registers/reports/todo_printout.h"
#include "registers/staff/staff_register.h"
#include "registers/time/calendar_filter.h"

#include <QDate>

namespace bedrivo::cli {

using namespace Qt::StringLiterals;

namespace {

// Writes the usage of all five record reports, note included, to stderr and returns kUsage, so
// every caller can end with `return usage();` on a bad ID or a missing option.
int usage() {
  Err(u"Bruk: bedrivo-cli print timesheet [--initials INIT] --month ÅÅÅÅ-MM --pdf MAPPE\n"
      "      bedrivo-cli print deviation ID --pdf MAPPE\n"
      "      bedrivo-cli print project NUMMER --pdf MAPPE\n"
      "      bedrivo-cli print todo [--initials INIT] --pdf MAPPE\n"
      "      bedrivo-cli print note ID [--letter [--greeting]] --pdf MAPPE"_s);
  return kUsage;
}

// The prepared printout into the folder; the file's path on stdout.
int toPdf(const QString& folder) {
  // Expects a Prepare*Printout call to have set up the printout already. Only the output folder
  // comes from the caller; the file name comes back in path.
  print::TakePrintOrientation();
  QString path, error;
  // Short-circuit: PrintToPdfFolder runs only when the folder could be ensured, and error holds
  // the message of whichever step failed.
  const bool ok = print::EnsurePdfFolder(folder, &error) && print::PrintToPdfFolder(folder, &path, &error);
  // The title is reset to the default whether or not printing succeeded, so a later printout does
  // not inherit this report's title.
  print::Engine().PrintTitle = QString::fromLatin1(print::kDefaultPrintTitle);
  if (!ok) {
    Err(error);
    return kFailed;
  }
  Out(path);
  return kOk;
}

// The person of --initials, else the login's own: id, initials and name.
bool Person(const Args& a, db::DatabaseModule& dm, qint64* id, QString* initials, QString* name) {
  *id = App().user.CurrentUserId;
  // Without --initials the id stays the logged-in user's own.
  if (a.has(u"--initials"_s)) {
    *id = staff::FindUserId(dm, a.value(u"--initials"_s));
    // FindUserId's 0 is taken as "no such initials".
    if (*id == 0) {
      Err(u"Finner ikke personen: "_s + a.value(u"--initials"_s));
      return false;
    }
  }
  db::Result r;
  if (!dm.connection().query(u"SELECT initials,realname FROM users WHERE id="_s + db::SqlInt(*id), r)) {
    Err(dm.connection().lastError());
    return false;
  }
  // With no matching row, initials and name keep the caller's values and the function still
  // returns true.
  if (r.rowCount() > 0) {
    *initials = r.value(0, 0).toString();
    *name = r.value(0, 1).toString();
  }
  return true;
}

int TimeSheet(const Args& a, db::DatabaseModule& dm) {
  const QString month = a.value(u"--month"_s);
  // "2024-03" plus "-01" parses as 1 March 2024. A value such as "2024-13" or an empty --month
  // gives an invalid date and the usage exit code.
  const QDate first = QDate::fromString(month + u"-01"_s, u"yyyy-MM-dd"_s);
  if (!first.isValid()) {
    Err(u"Ugyldig måned: "_s + month + u" (ÅÅÅÅ-MM)"_s);
    return kUsage;
  }
  if (!Allowed({u"calendar"_s}, QLatin1Char('R'), u"timelisten"_s)) return kFailed;
  reports::TimeSheet sheet;
  reports::TimeSheetQuery q;
  if (!Person(a, dm, &q.personId, &sheet.initials, &sheet.realName)) return kFailed;
  sheet.onlyMine = true;
  // The sheet of one person's registrations of the month, as the time list filters them.
  PeriodContext& p = App().period;
  timereg::CalendarFilterState& s = timereg::CalendarFilter(dm);
  // Resets the module's shared filter state to its defaults, so no earlier filter narrows the
  // sheet; only time mode is switched on.
  s = timereg::CalendarFilterState();
  s.TimeMode = true;
  const QString person = u" AND userid="_s + db::SqlInt(q.personId);
  q.year = first.year();
  // The period is first set to the whole year, e.g. 2024.01.01–2024.12.31, so the first filter
  // text gives the year-sum clause. The two CalendarFilterText calls differ only in the period set
  // before each, so this order decides which clause covers which range.
  p.CurrentYear = QString::number(first.year());
  p.ReportPeriodFrom = QString::number(first.year()) + u".01.01"_s;
  p.ReportPeriodTo = QString::number(first.year()) + u".12.31"_s;
  q.yearWhere = timereg::CalendarFilterText(dm, QString()) + person;
  p.ReportPeriodFrom = first.toString(u"yyyy.MM.dd"_s);
  // End of the month: for 2024-02 the first is 2024-02-01, plus one month gives 2024-03-01, less
  // one day gives 2024.02.29.
  p.ReportPeriodTo = first.addMonths(1).addDays(-1).toString(u"yyyy.MM.dd"_s);
  q.where = timereg::CalendarFilterText(dm, QString()) + person;
  sheet.periodFrom = p.ReportPeriodFrom;
  sheet.periodTo = p.ReportPeriodTo;
  sheet.decimals = SettingBool(u"Arbeid_ToDesimaler"_s) ? 2 : 1;
  // The ticks of the print dialog as last stored on this workstation.
  const auto tick = [](const QString& key) { return Settings().ReadBool(key, true); };
  // Six section flags, each true when the workstation has never stored it.
  sheet.sections = {tick(u"PrintCalendarDetails"_s), tick(u"PrintCalendarMinorDetails"_s),
                    tick(u"PrintCalendarSumHours"_s), tick(u"PrintCalendarProject"_s),
                    tick(u"PrintCalendarOrder"_s),   tick(u"PrintCalendarYearSum"_s)};
  QString why;
  bool cancelled = false;
  if (!reports::ReadTimeSheet(dm.connection(), q, &sheet, {}, &cancelled, &why)) {
    Err(u"Kan ikke lese timene: "_s + why);
    return kFailed;
  }
  // Arranges the read sheet as the printout that toPdf writes.
  reports::PrepareTimeSheetPrintout(sheet);
  return toPdf(a.value(u"--pdf"_s));
}

int Deviation(const Args& a, db::DatabaseModule& dm) {
  bool isNumber = false;
  // positional[2] is the word after "print deviation"; a non-number, 0 or a negative id gives the
  // usage text.
  const int id = a.positional.value(2).toInt(&isNumber);
  if (!isNumber || id <= 0) return usage();
  if (!Allowed({u"deviations"_s}, QLatin1Char('R'), u"avviksrapporten"_s)) return kFailed;
  reports::DeviationReport r;
  bool found = false;
  QString why;
  if (!reports::ReadDeviationReport(dm.connection(), id, &r, &found, &why)) {
    Err(why);
    return kFailed;
  }
  // A successful read that finds nothing is told apart from a failed read.
  if (!found) {
    Err(u"Finner ikke avvik "_s + QString::number(id));
    return kFailed;
  }
  reports::PrepareDeviationPrintout(r);
  return toPdf(a.value(u"--pdf"_s));
}

int Project(const Args& a, db::DatabaseModule& dm) {
  const QString number = a.positional.value(2);
  if (number.isEmpty()) return usage();
  if (!Allowed({u"project"_s}, QLatin1Char('R'), u"prosjektutskriften"_s)) return kFailed;
  int id = 0;
  QString why;
  if (!reports::FindProjectByNumber(dm.connection(), number, &id, &why)) {
    Err(why);
    return kFailed;
  }
  // A successful lookup leaving id at 0 means no project carries that number.
  if (id == 0) {
    Err(u"Finner ikke prosjekt "_s + number);
    return kFailed;
  }
  reports::ProjectReport r;
  const auto tick = [](const QString& key) { return Settings().ReadBool(key, true); };
  r.choices = {tick(u"PrintProjectData"_s), tick(u"PrintProjectStatus"_s), tick(u"PrintProjectAccount"_s),
               tick(u"PrintSystemData"_s)};
  // The account plan only for a user who may read the accounts.
  r.choices.accounts = r.choices.accounts && db::CanRead(u"accounts"_s);
  bool found = false;
  if (!reports::ReadProjectReport(dm.connection(), id, &r, &found, &why)) {
    Err(why);
    return kFailed;
  }
  reports::PrepareProjectPrintout(r);
  return toPdf(a.value(u"--pdf"_s));
}

int Note(const Args& a, db::DatabaseModule& dm) {
  bool isNumber = false;
  const int id = a.positional.value(2).toInt(&isNumber);
  if (!isNumber || id <= 0) return usage();
  if (!Allowed({u"document"_s}, QLatin1Char('R'), u"notatet"_s)) return kFailed;
  reports::NotePrintout n;
  n.letter = a.has(u"--letter"_s);
  // --greeting counts only together with --letter.
  n.greeting = n.letter && a.has(u"--greeting"_s);
  bool found = false;
  QString why;
  if (!reports::ReadNotePrintout(dm.connection(), id, &n, &found, &why)) {
    Err(why);
    return kFailed;
  }
  if (!found) {
    Err(u"Finner ikke notat "_s + QString::number(id));
    return kFailed;
  }
  reports::PrepareNotePrintout(n);
  return toPdf(a.value(u"--pdf"_s));
}

int ToDo(const Args& a, db::DatabaseModule& dm) {
  if (!Allowed({u"calendar"_s}, QLatin1Char('R'), u"oppgavelisten"_s)) return kFailed;
  // Starts from the current owner of the start page and replaces its user id and initials with
  // those of --initials or the login. The name is fetched but not used.
  calendar::Whose w = calendar::CurrentWhose();
  QString name;
  if (!Person(a, dm, &w.userId, &w.initials, &name)) return kFailed;
  QList<calendar::StartItem> items;
  QString why;
  if (!calendar::ToDoItems(dm.connection(), w, 1000, &items, &why)) {
    Err(why);
    return kFailed;
  }
  QStringList texts;
  for (const calendar::StartItem& i : items) texts << i.text;
  // A false return is reported as nothing to print for these initials.
  if (!reports::PrepareToDoPrintout(w.initials, texts)) {
    Err(u"Ingen oppgaver å skrive ut for "_s + w.initials);
    return kFailed;
  }
  // EndToDoPrintout runs after toPdf whatever its result; the exit code is held and returned
  // afterwards.
  const int code = toPdf(a.value(u"--pdf"_s));
  reports::EndToDoPrintout();
  return code;
}

}  // namespace

bool IsRecordReport(const QString& word) {
  return word == u"timesheet"_s || word == u"deviation"_s || word == u"project"_s || word == u"todo"_s ||
         word == u"note"_s;
}

int PrintRecordReport(const Args& a) {
  const QString what = a.positional.value(1);
  // --pdf must be present and non-empty for every report, and timesheet also needs --month. Both
  // are checked before any login, so usage errors need no database.
  if (!a.has(u"--pdf"_s) || a.value(u"--pdf"_s).isEmpty()) return usage();
  if (what == u"timesheet"_s && !a.has(u"--month"_s)) return usage();
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (what == u"timesheet"_s) return TimeSheet(a, dm);
  if (what == u"deviation"_s) return Deviation(a, dm);
  if (what == u"project"_s) return Project(a, dm);
  if (what == u"note"_s) return Note(a, dm);
  // Any word not matched above ends here, so only words accepted by IsRecordReport should reach
  // this function.
  return ToDo(a, dm);
}

}  // namespace bedrivo::cli
