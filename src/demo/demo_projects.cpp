// Projects with their subprojects ("System"), for the project customers.
#include "demo/demo_state.h"
#include "demo/norwegian_words.h"
#include "demo/postal_places.h"

#include <algorithm>

namespace bedrivo::demo {

namespace {

const char* const kSubprojectNames[] = {"Rigg og drift", "Elektro",     "Rør og sanitær", "Ventilasjon",
                                        "Tømrerarbeid",  "Maling og overflate", "Utomhus", "Prosjektering"};

// Projects and subprojects start and end at 07:00.
QDateTime morning(const QDate& d) { return QDateTime(d, QTime(7, 0)); }

}  // namespace

void PlanProjects(DemoState& st) {
  DemoRandom r = st.random.fork(5);
  // Project leads and leaders together form the pool that project leaders are drawn from.
  std::vector<int> leaders = st.staffWithRole(Staff::ProjectLead);
  for (int id : st.staffWithRole(Staff::Leader)) leaders.push_back(id);
  const std::vector<int> techs = st.staffWithRole(Staff::Technician);
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  // No projects are planned when there are no customers.
  for (int i = 0; i < st.sizes.projects && !st.customers.empty(); ++i) {
    Project p;
    // Start days fall from the span's first day up to 60 days past today, so some projects lie in
    // the future.
    p.start = st.workday(r, first, st.today.addDays(60));
    p.end = p.start.addDays(r.range(20, 365));
    p.company = st.customers[r.skewedBelow(static_cast<int>(st.customers.size()))];
    const Company& co = st.company(p.company);
    // A company without contacts gives 0, which WriteProjects writes as null.
    p.contact = co.contactCount > 0 ? co.firstContact + r.below(co.contactCount) : 0;
    p.leader = r.pick(leaders);
    QString object;
    switch (r.below(6)) {
      case 0: object = StreetNames().pick(r) + QLatin1Char(' ') + QString::number(r.range(1, 80)); break;
      case 1: object = QStringLiteral("enebolig ") + FamilyNames().pick(r); break;
      case 2: object = CompanyNameWords().pick(r) + QStringLiteral(" barnehage"); break;
      case 3: object = CompanyNameWords().pick(r) + QStringLiteral(" skole"); break;
      case 4: object = QStringLiteral("borettslaget ") + CompanyNameWords().pick(r); break;
      default: object = QStringLiteral("kontorbygg ") + StreetNames().pick(r); break;
    }
    p.name = (ProjectSubjects().pick(r) + QLatin1Char(' ') + object).left(80);
    const PostalPlace& pl = PostalPlaces()[r.below(static_cast<int>(PostalPlaceCount()))];
    // The location is two CRLF-separated lines: the street and number, then the postcode and town.
    p.location = StreetNames().pick(r) + QLatin1Char(' ') + QString::number(r.range(1, 120)) +
                 QStringLiteral("\r\n") + QString::fromUtf8(pl.code) + QLatin1Char(' ') + QString::fromUtf8(pl.town);
    // Ended projects get 20, or 15 one time in ten. Future projects get 5, and running ones get
    // 10, or 15 one time in ten.
    if (p.end < st.today) p.status = r.chance(0.9) ? 20 : 15;
    else if (p.start > st.today) p.status = 5;
    else p.status = r.chance(0.9) ? 10 : 15;
    QStringList persons;
    for (int k = r.range(1, 3); k > 0 && !techs.empty(); --k) {
      const int id = r.pick(techs);
      // Staff ids are numbered after usersBefore existing users and start at 1, hence the offset
      // into st.staff.
      const QString& ini = st.staff[id - st.usersBefore - 1].initials;
      // Repeated picks are dropped, so a project lists at most three distinct initials.
      if (!persons.contains(ini)) persons << ini;
    }
    p.persons = persons.join(QStringLiteral(", "));
    // subCount must stay at most eight, the number of subproject names, because the shuffle below
    // draws that many positions.
    p.subCount = r.weighted({15, 15, 30, 25, 15});
    st.projects.push_back(p);
  }
  // Sorting by start before ids are given makes ids and numbers follow start order. The stable
  // sort keeps equal starts in planning order.
  std::stable_sort(st.projects.begin(), st.projects.end(),
                   [](const Project& a, const Project& b) { return a.start < b.start; });
  int year = 0, inYear = 0, subId = 0;
  for (size_t i = 0; i < st.projects.size(); ++i) {
    Project& p = st.projects[i];
    p.id = static_cast<int>(i) + 1;
    if (p.start.year() != year) {
      year = p.start.year();
      inYear = 0;
    }
    // The count restarts with each start year, so the seventh project starting in year Y gets
    // "Y-007".
    p.number = QStringLiteral("%1-%2").arg(year).arg(++inYear, 3, 10, QLatin1Char('0'));
    p.firstSub = subId + 1;
    int names[sizeof kSubprojectNames / sizeof *kSubprojectNames];
    const int nameCount = static_cast<int>(sizeof names / sizeof *names);
    for (int k = 0; k < nameCount; ++k) names[k] = k;
    for (int k = 0; k < p.subCount; ++k) {
      // This is a partial shuffle: each step swaps a random remaining name into place k, so one
      // project's subprojects never share a name.
      std::swap(names[k], names[k + r.below(nameCount - k)]);
      st.subprojects.push_back(
          {++subId, p.id, QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0')), QString::fromUtf8(kSubprojectNames[names[k]])});
    }
  }
}

bool WriteProjects(DemoState& st) {
  DemoRandom r = st.random.fork(8);
  QElapsedTimer started;
  started.start();
  auto w = st.writer(QStringLiteral("project"));
  for (const Project& p : st.projects) {
    const Company& co = st.company(p.company);
    // Hours run from 40 to 2000 in steps of 10.
    const double hours = 10.0 * r.range(4, 200);
    st.header(*w, p.id);
    w->text(p.number).text(p.name).integer(p.leader).integer(p.company);
    if (p.contact > 0) w->integer(p.contact);
    else w->null();
    w->text(co.address()).text(p.location).dateTime(morning(p.start)).dateTime(morning(p.end));
    // The budget is 450 per hour plus a random 5 000 to 500 000.
    w->number(Round2(hours * 450 + 1000.0 * r.range(5, 500))).number(0).number(hours).number(0);
    w->integer(p.status).text("Prosjekt").textOrNull(p.persons);
    if (!w->endRow()) return st.fail(w->error());
  }
  if (!st.finish(*w, started)) return false;

  started.restart();
  auto s = st.writer(QStringLiteral("subproject"));
  for (const SubProject& sp : st.subprojects) {
    // This relies on PlanProjects giving project ids as index + 1.
    const Project& p = st.projects[sp.project - 1];
    const double hours = 10.0 * r.range(1, 60);
    st.header(*s, sp.id);
    s->integer(sp.project).text(sp.number).text(sp.name).integer(p.leader).integer(p.company);
    if (p.contact > 0) s->integer(p.contact);
    else s->null();
    s->dateTime(morning(p.start)).dateTime(morning(p.end));
    s->number(Round2(hours * 450)).number(0).number(hours).number(0).integer(p.status).text("Prosjekt");
    s->textOrNull(p.persons);
    if (!s->endRow()) return st.fail(s->error());
  }
  return st.finish(*s, started);
}

}  // namespace bedrivo::demo
