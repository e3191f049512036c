/*
 * Gathers a project's sheet, its subprojects' sheets and its account plan, then prints them as one
 * report. SheetSql builds the same 23-column query for the project and the subproject table from a
 * SheetColumns of names. SheetOf turns a row of that query into a ProjectSheet by column index, so
 * the two must change together. ReadProjectReport runs the query for the project, again for its
 * subprojects, and a third query for the accounts. PrintProjectReport prints the project sheet,
 * then costing and account plan as the choices say, then with subprojects ticked each subproject
 * sheet on a page of its own.
 */
#include "registers/reports/project_report.h"

#include "db/connection.h"
#include "db/sql_literals.h"
#include "foundation/number_text.h"
#include "print/engine.h"
#include "registers/projects/projects_register.h"
#include "registers/reports/report_rows.h"

namespace bedrivo::reports {

using namespace Qt::StringLiterals;
using namespace print;

namespace {

// The columns a project and a subproject sheet read, by the table's own names.
struct SheetColumns {
  // Bare column names; SheetSql puts the table name in front of each.
  const char* table;
  const char* number;
  const char* name;
  const char* status;
  const char* company;
  const char* contact;
  const char* location;
};
constexpr SheetColumns kProject{"project", "projectnumber", "projectname", "projectstatus", "projectcompany",
                                "projectcontact", "projectlocation"};
constexpr SheetColumns kSubproject{"subproject", "systemnumber", "systemname", "systemstatus", "systemcompany",
                                   "systemcontact", "systemlocation"};

// Columns that both tables name alike are written out with the table prefix. `where` is appended
// as given, so any values in it must already be SQL literals.
QString SheetSql(const SheetColumns& k, const QString& where) {
  const QString t = QString::fromLatin1(k.table);
  const auto col = [&t](const char* c) { return t + u"."_s + QString::fromLatin1(c); };
  return u"SELECT "_s + col(k.number) + u","_s + col(k.name) + u","_s + t + u".startdate,"_s + t + u".enddate,"_s +
         col(k.status) + u",u.id,u.initials,u.realname,u.mobilephone,"_s + t + u".department,"_s + t +
         u".persons,c.id,c.companyname,k.id,k.realname,k.mobilephone,"_s + col(k.location) + u","_s + t +
         u".adminaddress,"_s + t + u".object_text,"_s + t + u".calc_hours,"_s + t + u".acc_hours,"_s + t +
         u".calc_cost,"_s + t + u".acc_cost FROM "_s + t + u" LEFT JOIN users u ON u.id="_s + t +
         u".internalcontact LEFT JOIN company c ON c.id="_s + col(k.company) + u" LEFT JOIN contact k ON k.id="_s +
         col(k.contact) + u" WHERE "_s + where;
}

// Each has-flag comes from the joined table's id, which a LEFT JOIN leaves NULL when nothing
// matches. The texts beside them are built either way, and printing checks the flag. A project's
// heading is its name alone, because the number goes into the title.
ProjectSheet SheetOf(const db::Result& r, int row, bool subproject) {
  const auto s = [&](int c) { return r.value(row, c).toString(); };
  ProjectSheet p;
  p.heading = subproject ? s(0) + u" "_s + s(1) : s(1);
  p.start = DateShown(r.value(row, 2));
  p.end = DateShown(r.value(row, 3));
  p.status = projects::ProjectStatusText(r.value(row, 4).toInt());
  p.hasResponsible = !r.value(row, 5).isNull();
  p.responsible = s(6) + u"  "_s + s(7) + u", "_s + s(8);
  p.department = s(9);
  p.persons = s(10);
  p.hasCompany = !r.value(row, 11).isNull();
  p.company = s(12);
  p.hasContact = !r.value(row, 13).isNull();
  p.contact = s(14) + u", "_s + s(15);
  p.location = s(16);
  p.adminAddress = s(17);
  p.note = s(18);
  p.calcHours = r.value(row, 19).toDouble();
  p.accHours = r.value(row, 20).toDouble();
  p.calcCost = r.value(row, 21).toDouble();
  p.accCost = r.value(row, 22).toDouble();
  return p;
}

// Blank text prints nothing. Otherwise two lines keep the heading with its first line, and a break
// draws no header.
void TextLines(const QString& heading, const QString& text) {
  if (text.trimmed().isEmpty()) return;
  BreakPageFor(2, {});
  Text(0, heading);
  NewLine(1);
  PrintEngine& e = Engine();
  for (const QString& line : WrapToWidth(text, e.PageRightMm - e.OriginX - 3)) {
    BreakPageFor(1, {});
    Text(2, line);
    NewLine(1);
  }
}

// Steps shared by the project and the subproject sheets: heading, dates, people, customer.
void SheetHead(const QString& title, const ProjectSheet& p, bool subproject) {
  PageHeader(title, true);
  SetFontSize(14);
  SetBold(true);
  TextFromRight(0, p.heading);
  SetBold(false);
  SetFontSize(8);
  NewLine(1.5);
  Text(0, u"Startdato: "_s + p.start);
  Text(35, u"Sluttdato: "_s + p.end);
  Text(70, u"Status: "_s + p.status);
  if (p.hasResponsible) Text(115, u"Ansvarlig: "_s + p.responsible);
  NewLine(1);
  Text(0, u"Avdeling: "_s + p.department);
  Text(70, u"Involverte: "_s + p.persons);
  NewLine(2);
  // A project sheet always prints the customer block, with empty lines where company or contact is
  // missing; a subproject prints only the parts it has.
  if (!subproject) {
    Text(0, u"Kunde:"_s);
    NewLine(1);
    if (p.hasCompany) Text(0, p.company);
    NewLine(1);
    if (p.hasContact) Text(0, p.contact);
    NewLine(2);
    return;
  }
  if (p.hasCompany) {
    Text(0, u"Kunde:"_s);
    NewLine(1);
    Text(0, p.company);
    NewLine(1);
  }
  if (p.hasContact) {
    Text(0, u"Kontakt:"_s);
    NewLine(1);
    Text(0, p.contact);
  }
  NewLine(2);
}

// Four lines keep the title, the column heads and both rows together. Hours show one decimal,
// costs two with thousands, and the percent is PercentOf of registered against calculated.
void Costing(const ProjectSheet& p) {
  BreakPageFor(4, {});
  SetBold(true);
  Text(0, u"Kalkulasjon:"_s);
  NewLine(1);
  SetBold(false);
  SetFontStyle(false, false, true);
  print::TextRight(40, u"Kalkulert"_s);
  print::TextRight(80, u"Registrert"_s);
  print::TextRight(100, u"%"_s);
  SetFontStyle(false, false, false);
  NewLine(1);
  Text(0, u"Timer:"_s);
  print::TextRight(40, FormatNumber(100, 1, p.calcHours));
  print::TextRight(80, FormatNumber(100, 1, p.accHours));
  print::TextRight(100, FormatNumber(100, 1, PercentOf(p.accHours, p.calcHours)));
  NewLine(1);
  Text(0, u"Kostnader:"_s);
  print::TextRight(40, FormatThousands(100, 2, p.calcCost));
  print::TextRight(80, FormatThousands(100, 2, p.accCost));
  print::TextRight(100, FormatNumber(100, 1, PercentOf(p.accCost, p.calcCost)));
}

// The top account of the thousand an account belongs to (3999 for 3000-3999).
int GroupTop(int account) { return (account / 1000) * 1000 + 999; }

// Accounts arrive ordered by number; those under 4000 count as income and the rest as costs.
// `group` is the top of the thousand being summed. It starts at 3999, so every account below 4000
// lands in the first group. For 3000 (100), 3100 (50), 4000 (60), the first group closes at 150
// and group becomes 4999; the end prints a subtotal of 60 and a profit of 90. With no accounts,
// only zero totals print.
void Accounts(const QList<ProjectAccount>& accounts) {
  BreakPageFor(6, {});
  NewLine(2);
  SetBold(true);
  Text(0, u"KONTOPLAN:"_s);
  NewLine(2);
  SetBold(false);
  SetFontStyle(false, false, true);
  Text(0, u"Konto"_s);
  print::TextRight(80, u"Budsjett"_s);
  SetFontStyle(false, false, false);
  NewLine(1);
  int group = 3999;
  double income = 0, costs = 0, sum = 0;
  for (int i = 0; i < accounts.size(); ++i) {
    const ProjectAccount& a = accounts.at(i);
    BreakPageFor(1, {});
    Text(0, QString::number(a.account) + u" "_s + a.name);
    print::TextRight(80, FormatThousands(100, 2, a.budget));
    (a.account < 4000 ? income : costs) += a.budget;
    sum += a.budget;
    // Income is complete by the first cost row, since the order puts all accounts under 4000
    // first. Each cost's percent is therefore taken against all income.
    if (a.account > 3999) print::TextRight(100, FormatNumber(100, 1, PercentOf(a.budget, income)));
    NewLine(1);
    // A group closes when the next account passes its top, printing the group's sum in bold.
    if (i + 1 < accounts.size() && accounts.at(i + 1).account > group) {
      const int next = accounts.at(i + 1).account;
      BreakPageFor(1, {});
      SetBold(true);
      print::TextRight(80, FormatThousands(100, 2, sum));
      if (next > 3999) print::TextRight(100, FormatNumber(100, 1, PercentOf(sum, income)));
      SetBold(false);
      // The next group is the thousand of the next account, however far it jumps: a plan
      // from 3000 straight to 5000 sums 5000-5999 together, not 5000 alone.
      group = std::max(group + 1000, GroupTop(next));
      sum = 0;
      NewLine(2);
    }
  }
  // Prints the last group's sum, then the profit of income less costs with its share of income.
  BreakPageFor(3, {});
  SetBold(true);
  print::TextRight(80, FormatThousands(100, 2, sum));
  print::TextRight(100, FormatNumber(100, 1, PercentOf(sum, income)));
  SetBold(false);
  NewLine(2);
  Text(40, u"Fortjeneste"_s);
  print::TextRight(80, FormatThousands(100, 2, income - costs));
  print::TextRight(100, FormatNumber(100, 1, PercentOf(income - costs, income)));
}

}  // namespace

QString ProjectPrintTitle(const QString& number) { return u"Prosjekt "_s + number; }

// With a duplicated number the lowest id wins. No match still returns true, with *id set to 0.
bool FindProjectByNumber(db::Connection& c, const QString& number, int* id, QString* why) {
  db::Result r;
  if (!c.query(u"SELECT id FROM project WHERE projectnumber="_s + db::SqlText(number) + u" ORDER BY id LIMIT 1"_s,
               r)) {
    if (why) *why = c.lastError();
    return false;
  }
  *id = r.rowCount() > 0 ? r.value(0, 0).toInt() : 0;
  return true;
}

// choices is kept from *out and the rest replaced; a missing project returns true with *out
// untouched. A failing later query returns false with *out unchanged, since p is copied only at
// the end.
bool ReadProjectReport(db::Connection& c, int id, ProjectReport* out, bool* found, QString* why) {
  const auto fail = [&c, why] {
    if (why) *why = c.lastError();
    return false;
  };
  db::Result r;
  if (!QueryRecord(c, SheetSql(kProject, u"project.id="_s + db::SqlInt(id)), &r, found, why)) return false;
  if (!*found) return true;
  ProjectReport p;
  p.choices = out->choices;
  p.number = r.value(0, 0).toString();
  p.project = SheetOf(r, 0, false);
  // Ordered by system number, then by id when numbers repeat, which also sets the order of the
  // subproject pages.
  db::Result subs;
  if (!c.query(SheetSql(kSubproject, u"subproject.project="_s + db::SqlInt(id) +
                                         u" ORDER BY subproject.systemnumber,subproject.id"_s),
               subs))
    return fail();
  for (int i = 0; i < subs.rowCount(); ++i) {
    p.subprojects << SheetOf(subs, i, true);
    p.subprojectLines << subs.value(i, 0).toString() + u" "_s + subs.value(i, 1).toString();
  }
  db::Result acc;
  if (!c.query(u"SELECT account,accountname,budget FROM accounts WHERE projectid="_s + db::SqlInt(id) +
                   u" ORDER BY account,id"_s,
               acc))
    return fail();
  for (int i = 0; i < acc.rowCount(); ++i)
    p.accounts << ProjectAccount{acc.value(i, 0).toInt(), acc.value(i, 1).toString(), acc.value(i, 2).toDouble()};
  *out = p;
  return true;
}

// Every sheet, a subproject's too, carries the project's title in its page header. Subproject
// sheets show only their note and costing.
void PrintProjectReport(const ProjectReport& r) {
  const QString title = ProjectPrintTitle(r.number);
  SheetHead(title, r.project, false);
  if (r.choices.data) {
    TextLines(u"Prosjektadresse:"_s, r.project.location);
    TextLines(u"Administrasjonsadresse:"_s, r.project.adminAddress);
    TextLines(u"Notat:"_s, r.project.note);
    if (!r.subprojectLines.isEmpty()) {
      BreakPageFor(3, {});
      NewLine(1);
      SetFontStyle(false, false, true);
      Text(0, u"Prosjektsystemer:"_s);
      NewLine(1);
      SetFontStyle(false, false, false);
      for (const QString& line : r.subprojectLines) {
        BreakPageFor(1, {});
        Text(0, line);
        NewLine(1);
      }
    }
  }
  NewLine(1);
  if (r.choices.costing) Costing(r.project);
  if (r.choices.accounts) Accounts(r.accounts);
  if (!r.choices.subprojects) return;
  for (const ProjectSheet& s : r.subprojects) {
    NewPage();
    SheetHead(title, s, true);
    if (r.choices.data) TextLines(u"Notat:"_s, s.note);
    NewLine(1);
    if (r.choices.costing) Costing(s);
  }
}

// The engine's job keeps its own copy of the report and prints it later.
void PrepareProjectPrintout(const ProjectReport& r) {
  Engine().PrintTitle = ProjectPrintTitle(r.number);
  Engine().ReportProc = [r] { PrintProjectReport(r); };
}

}  // namespace bedrivo::reports
