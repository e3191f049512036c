// The calendar table: public holidays, hours on projects, absence, appointments and
// to-dos, together with the hours the orders already registered.
#include "demo/demo_state.h"
#include "demo/norwegian_words.h"

#include <algorithm>

namespace bedrivo::demo {

// Returns ten dated holidays with their names: the fixed ones by month and day, the moving ones at
// Easter Sunday -3, -2, +1, +39 and +50.
std::vector<std::pair<QDate, const char*>> HolidaysOf(int year) {
  // Easter Sunday by the anonymous Gregorian algorithm.
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4, f = (b + 8) / 25,
            g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4,
            l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
  // h + l - 7m + 114 divided by 31 gives the month (3 or 4), and the remainder plus one gives the
  // day; a sum of 123, for instance, is month 3, day 31.
  const QDate easter(year, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
  return {{QDate(year, 1, 1), "Første nyttårsdag"}, {easter.addDays(-3), "Skjærtorsdag"},
          {easter.addDays(-2), "Langfredag"},       {easter.addDays(1), "Andre påskedag"},
          {QDate(year, 5, 1), "Arbeidernes dag"},   {QDate(year, 5, 17), "Grunnlovsdag"},
          {easter.addDays(39), "Kristi himmelfartsdag"}, {easter.addDays(50), "Andre pinsedag"},
          {QDate(year, 12, 25), "Første juledag"},  {QDate(year, 12, 26), "Andre juledag"}};
}

// Covers every year from the one before the span's first day to the one after today, which
// includes the 45 days ahead that WriteCalendar reaches.
void MakeHolidays(DemoState& st) {
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  for (int y = first.year() - 1; y <= st.today.year() + 1; ++y)
    for (const auto& h : HolidaysOf(y)) st.holidays.insert(h.first);
}

namespace {

const char* const kTasks[] = {"Montering", "Kabling",       "Rørlegging", "Rigging",      "Befaring",
                              "Dokumentasjon", "Opprydding", "Innregulering", "Prøvetrykking", "Sluttkontroll"};
const char* const kCategories[] = {"Salg", "Innkjøp", "Prosjekt", "Administrasjon", "HMS"};

// A working day's registration: full day less lunch, or half a day.
void workShape(DemoRandom& r, CalendarRow& c, const QDate& day) {
  // Weights 60/20/20 choose a full day 07:30-15:30 booked as 7.5 hours, a morning of 4 hours, or
  // an afternoon 12:00-15:30 of 3.5 hours.
  switch (r.weighted({60, 20, 20})) {
    case 0: c.from = QDateTime(day, QTime(7, 30)); c.to = QDateTime(day, QTime(15, 30)); c.hours = 7.5; break;
    case 1: c.from = QDateTime(day, QTime(7, 30)); c.to = QDateTime(day, QTime(11, 30)); c.hours = 4; break;
    default: c.from = QDateTime(day, QTime(12, 0)); c.to = QDateTime(day, QTime(15, 30)); c.hours = 3.5; break;
  }
}

// Draws `count` staff members with replacement and drops repeated initials, so the list can be
// shorter than count; st.staff must not be empty.
QString initialsOf(const DemoState& st, DemoRandom& r, int count) {
  QStringList list;
  for (int k = 0; k < count; ++k) {
    const QString& ini = st.staff[r.below(static_cast<int>(st.staff.size()))].initials;
    if (!list.contains(ini)) list << ini;
  }
  return list.join(QStringLiteral(", "));
}

}  // namespace

// Writes the calendar table: holiday rows, then project hours, absence, appointments and to-dos in
// fixed shares, sorted by start and numbered from 1. Every draw comes from r in a fixed order, so
// moving or adding a draw changes all later rows for the same options.
bool WriteCalendar(DemoState& st) {
  DemoRandom r = st.random.fork(9);
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  const QDate ahead = st.today.addDays(45);

  for (int y = first.year(); y <= ahead.year(); ++y)
    for (const auto& h : HolidaysOf(y)) {
      // Only holidays from the span's first day to 45 days ahead are written, as all-day rows
      // owned by st.owner.
      if (h.first < first || h.first > ahead) continue;
      CalendarRow c;
      c.from = QDateTime(h.first, QTime(0, 0));
      c.to = QDateTime(h.first, QTime(23, 59));
      c.subject = QString::fromUtf8(h.second);
      c.eventType = 32;
      c.allday = 1;
      c.userid = c.creator = st.owner;
      c.created = first;
      st.calendar.push_back(c);
    }

  const int target = st.sizes.calendarRows;
  // st.calendar already holds the holiday rows and, since load runs WriteDocumentLines first, the
  // order hours, so both count against the target; a target below that gives 0.
  const int remaining = std::max(0, target - static_cast<int>(st.calendar.size()));
  std::vector<int> started;
  for (size_t i = 0; i < st.projects.size(); ++i)
    if (st.projects[i].start <= st.today) started.push_back(static_cast<int>(i));
  // Example: 980 remaining rows give 392 project rows, 78 absence rows, 196 to-dos and 314
  // appointments; with no started project, the project share goes to appointments.
  const int projectRows = started.empty() ? 0 : remaining * 40 / 100;
  const int absenceRows = remaining * 8 / 100;
  const int todoRows = remaining * 20 / 100;
  const int appointmentRows = remaining - projectRows - absenceRows - todoRows;
  std::vector<int> techs = st.staffWithRole(Staff::Technician);
  // Falls back to the first staff member when nobody is a technician.
  if (techs.empty()) techs.push_back(st.staff.front().id);

  for (int n = 0; n < projectRows; ++n) {
    const Project& p = st.projects[r.pick(started)];
    CalendarRow c;
    // The day lies between the project's start and the earlier of its end and today; only projects
    // started by today are in `started`.
    const QDate day = st.workday(r, p.start, std::min(p.end, st.today));
    workShape(r, c, day);
    c.userid = c.creator = r.pick(techs);
    c.created = day;
    c.project = p.id;
    QString part;
    if (p.subCount > 0 && r.chance(0.8)) {
      c.subproject = p.firstSub + r.below(p.subCount);
      // Subproject ids are positions in st.subprojects counted from 1, hence the - 1.
      part = st.subprojects[c.subproject - 1].name + QStringLiteral(": ");
    }
    c.subject = (part + QString::fromUtf8(r.pick(kTasks)) + QStringLiteral(", ") + p.name).left(128);
    c.location = p.location.section(QStringLiteral("\r\n"), 0, 0);
    c.company = p.company;
    c.timetype = r.chance(0.2) ? 3 : 2;
    c.eventType = 4;
    // Past registrations are mostly marked done (20); rows from today on stay open.
    c.status = day < st.today && r.chance(0.95) ? 20 : 0;
    c.outdoor = r.chance(0.2);
    st.calendar.push_back(c);
  }

  for (int n = 0; n < absenceRows; ++n) {
    CalendarRow c;
    // Absence can lie up to 30 days ahead, and its row is created up to 9 days before the day.
    const QDate day = st.workday(r, first, st.today.addDays(30));
    c.from = QDateTime(day, QTime(8, 0));
    c.to = QDateTime(day, QTime(16, 0));
    c.hours = 7.5;
    c.userid = c.creator = st.staff[r.below(static_cast<int>(st.staff.size()))].id;
    c.created = day.addDays(-r.below(10));
    switch (r.weighted({50, 35, 15})) {
      case 0: c.timetype = 9; c.eventType = 20; c.subject = QStringLiteral("Ferie"); break;
      case 1: {
        static const struct {
          int code;
          const char* text;
        } kinds[] = {{16, "Egenmelding"}, {17, "Sykemeldt 1-3 dager"}, {18, "Sykemeldt 4-16 dager"},
                     {20, "Barns sykdom"}, {22, "Lønnet permisjon"}};
        // Sickness and leave share timetype 16 and are told apart by timetype2.
        const auto& k = kinds[r.weighted({40, 25, 10, 20, 5})];
        c.timetype = 16;
        c.timetype2 = k.code;
        c.subject = QString::fromUtf8(k.text);
        break;
      }
      default: c.timetype = 7; c.eventType = 16; c.subject = QStringLiteral("Avspasering"); break;
    }
    c.status = day < st.today ? 20 : 0;
    st.calendar.push_back(c);
  }

  for (int n = 0; n < appointmentRows; ++n) {
    CalendarRow c;
    const QDate day = st.workday(r, first, ahead);
    // Starts fall on the half hour from 08:00 to 14:30, since below(14) gives 0..13 half hours.
    const int start = 8 * 60 + 30 * r.below(14);
    c.from = QDateTime(day, QTime(start / 60, start % 60));
    c.to = c.from.addSecs(60 * 30 * r.range(1, 6));
    c.userid = st.staff[r.below(static_cast<int>(st.staff.size()))].id;
    c.creator = c.userid;
    c.created = day.addDays(-r.range(0, 20));
    static const int kinds[] = {1, 2, 0, 3, 1028};
    c.eventType = kinds[r.weighted({35, 30, 15, 5, 15})];
    c.subject = AppointmentSubjects().pick(r);
    // Type 1028 needs a project to name; with no project at all, the row becomes type 1.
    if (c.eventType == 1028 && !st.projects.empty()) {
      const Project& p = st.projects[r.below(static_cast<int>(st.projects.size()))];
      c.project = p.id;
      c.subject = (QStringLiteral("Byggemøte ") + p.name).left(128);
      c.location = p.location.section(QStringLiteral("\r\n"), 0, 0);
    } else if (c.eventType == 1028) {
      c.eventType = 1;
    }
    // Types 1 and 3, and half of type 2, become visits at a customer's address when there are
    // customers; the extra chance() is drawn only for type 2.
    if ((c.eventType == 1 || c.eventType == 3 || (c.eventType == 2 && r.chance(0.5))) && !st.customers.empty()) {
      const Company& co = st.company(st.customers[r.skewedBelow(static_cast<int>(st.customers.size()))]);
      c.company = co.id;
      c.contact = co.contactCount > 0 ? co.firstContact : 0;
      c.subject = (c.subject + QStringLiteral(" hos ") + co.name).left(128);
      c.location = co.street + QStringLiteral(", ") + co.town;
    } else if (c.location.isEmpty()) {
      c.location = QStringLiteral("Møterom %1").arg(r.range(1, 3));
    }
    c.persons = initialsOf(st, r, r.range(1, 3));
    c.status = day < st.today && r.chance(0.7) ? 20 : 0;
    st.calendar.push_back(c);
  }

  for (int n = 0; n < todoRows; ++n) {
    CalendarRow c;
    const QDate day = st.workday(r, first, st.today);
    c.from = QDateTime(day, QTime(8, 0));
    c.to = QDateTime(day, QTime(9, 0));
    c.deadline = QDateTime(day.addDays(r.range(1, 21)), QTime(16, 0));
    c.userid = c.creator = st.staff[r.below(static_cast<int>(st.staff.size()))].id;
    c.created = day;
    c.eventType = 1024;
    c.subject = TodoSubjects().pick(r);
    c.category = QString::fromUtf8(r.pick(kCategories));
    c.priority = r.range(1, 3);
    // A to-do is overdue when its deadline is more than three days past; those are mostly done (85
    // %), the others seldom (10 %).
    const bool overdue = c.deadline.date() < st.today.addDays(-3);
    c.status = (overdue ? r.chance(0.85) : r.chance(0.1)) ? 20 : 0;
    static const int percents[] = {0, 0, 25, 50, 75};
    // Done to-dos are at 100 %; open ones draw 0 twice as often as 25, 50 or 75.
    c.percent = c.status == 20 ? 100 : r.pick(percents);
    st.calendar.push_back(c);
  }

  // stable_sort keeps insertion order on equal starts, so holidays at 00:00 lead their day, and
  // the ids below follow this order.
  std::stable_sort(st.calendar.begin(), st.calendar.end(),
                   [](const CalendarRow& a, const CalendarRow& b) { return a.from < b.from; });
  QElapsedTimer timer;
  timer.start();
  auto w = st.writer(QStringLiteral("calendar"));
  qint64 id = 0;
  for (const CalendarRow& c : st.calendar) {
    // The calls for each row give the table's column order, and the literal zeros are columns left
    // at 0; a failed row ends the table with the writer's error.
    st.header(*w, ++id, c.rwxAll, QString(), 0, 0, c.created, c.creator);
    w->integer(c.allday).integer(c.eventType).integer(c.status).textOrNull(c.persons);
    w->dateTime(c.from).dateTime(c.to).text(c.subject).textOrNull(c.location).dateTime(c.deadline);
    w->integer(c.userid).number(c.hours).number(c.hours50).number(c.hours100);
    w->integer(c.project).integer(c.subproject).integer(0).integer(0).integer(c.timetype).integer(c.timetype2);
    w->integer(c.readOrder).integer(c.priority).integer(0).textOrNull(c.category).integer(c.percent);
    w->integer(c.company).integer(c.contact).integer(c.outdoor).integer(c.order);
    if (!w->endRow()) return st.fail(w->error());
  }
  return st.finish(*w, timer);
}

}  // namespace bedrivo::demo
