/*
 * Reads one deviation with its joined names into a DeviationReport and prints it through the print
 * engine's drawing calls. ReadDeviationReport fills the struct, PrepareDeviationPrintout sets the
 * title and a ReportProc that holds a copy, and that procedure calls PrintDeviationReport. Fields
 * and text blocks with nothing in them leave no line.
 */
#include "registers/reports/deviation_report.h"

#include "db/connection.h"
#include "db/sql_literals.h"
#include "print/engine.h"
#include "registers/quality/deviations.h"
#include "registers/quality/quality_register.h"
#include "registers/reports/report_rows.h"
#include "shell/query_choices.h"

namespace bedrivo::reports {

using namespace Qt::StringLiterals;
using namespace print;

namespace {

// Keeps the entries whose decoded position is ticked, in list order. If positions 0 and 2 of {A,
// B, C} are ticked, the result is A, B.
QStringList Ticked(const QString& code, const quality::CheckList& list) {
  QStringList out;
  const QList<bool> ticks = quality::DecodePositions(code, static_cast<int>(list.entries.size()));
  for (int i = 0; i < ticks.size(); ++i)
    if (ticks.at(i)) out << list.entries.at(i);
  return out;
}

// A field line: label and value, one line and a little; nothing at all for an empty value.
void Field(const QString& label, const QString& value) {
  if (value.isEmpty()) return;
  // Starts a new page unless two lines still fit.
  BreakPageFor(2, {});
  Text(12, label);
  Text(40, value);
  NewLine(1.3);
}

void TextBlock(const QString& heading, const QString& text) {
  // A text of only whitespace prints neither the heading nor the block.
  if (text.trimmed().isEmpty()) return;
  BreakPageFor(3, {});
  SetBold(true);
  Text(7, heading);
  SetBold(false);
  NewLine(1);
  PrintEngine& e = Engine();
  // The width available from the current origin to the right margin, less 8.
  const int width = e.PageRightMm - e.OriginX - 8;
  for (const QString& line : WrapToWidth(text, width)) {
    // Each wrapped line checks the page on its own, so a long block can run onto the next pages.
    BreakPageFor(1, {});
    Text(7, line);
    NewLine(1);
  }
  NewLine(1);
}

}  // namespace

// The title is "D" and the id, so deviation 42 prints as "D42".
QString DeviationPrintTitle(int id) { return u"D"_s + QString::number(id); }

// A missing row returns true with found false and leaves out untouched. The LEFT JOINs give empty
// names when a referenced row is missing.
bool ReadDeviationReport(db::Connection& c, int id, DeviationReport* out, bool* found, QString* why) {
  db::Result r;
  const QString sql =
      u"SELECT d.subject,d.status,d.deviationdate,d.duedate,u.initials,m.initials,d.persons,d.damagetype,d.cause,"
      "d.impact,d.corrective,d.grade,d.companyid,c.companyname,k.realname,o.ordernumber,i.ordernumber,d.vendorid,"
      "v.companyname,p.ordernumber,d.creditinvoice,d.kolli,d.description,d.vendortext,d.customersolution,"
      "d.correctivetext FROM deviations d LEFT JOIN users u ON u.id=d.userid LEFT JOIN users m ON m.id=d.mainperson "
      "LEFT JOIN company c ON c.id=d.companyid LEFT JOIN contact k ON k.id=d.contactid LEFT JOIN orders o ON "
      "o.id=d.orderid LEFT JOIN invoice i ON i.id=d.invoiceid LEFT JOIN company v ON v.id=d.vendorid LEFT JOIN po p "
      "ON p.id=d.poid WHERE d.id="_s +
      db::SqlInt(id);
  if (!QueryRecord(c, sql, &r, found, why)) return false;
  if (!*found) return true;
  const auto s = [&r](int col) { return r.value(0, col).toString(); };
  DeviationReport d;
  d.id = id;
  d.subject = s(0);
  d.statusText = quality::DeviationStatusText(r.value(0, 1).toInt());
  d.date = DateShown(r.value(0, 2));
  d.dueDate = DateShown(r.value(0, 3));
  d.caseHandler = s(4);
  d.responsible = s(5);
  d.persons = s(6);
  const QList<quality::CheckList>& lists = quality::DeviationCheckLists();
  // The column order damagetype, cause, impact, corrective matches DeviationCheckLists positions 0
  // to 3.
  d.types = Ticked(s(7), lists.at(0));
  d.causes = Ticked(s(8), lists.at(1));
  d.impacts = Ticked(s(9), lists.at(2));
  d.measures = Ticked(s(10), lists.at(3));
  d.grade = shell::ChoiceText(quality::DeviationGrades(), r.value(0, 11).toInt());
  // Based on the stored id, not the joined name, so a customer block prints even when the company
  // row is gone.
  d.hasCustomer = r.value(0, 12).toLongLong() != 0;
  d.customer = s(13);
  d.contact = s(14);
  d.order = s(15);
  d.invoice = s(16);
  d.hasVendor = r.value(0, 17).toLongLong() != 0;
  d.vendor = s(18);
  d.purchaseOrder = s(19);
  d.creditNote = s(20);
  d.parcel = s(21);
  d.description = s(22);
  d.vendorText = s(23);
  d.customerSolution = s(24);
  d.correctiveText = s(25);
  *out = d;
  return true;
}

void PrintDeviationReport(const DeviationReport& d) {
  PageHeader(u"Avvik"_s, true);
  DashedRule(0, 0);
  NewLine(1);
  SetFontSize(12);
  SetBold(true);
  Text(7, d.subject);
  SetBold(false);
  SetFontSize(9);
  NewLine(1.5);
  Field(u"Avik nr.:"_s, QString::number(d.id));
  Field(u"Status:"_s, d.statusText);
  Field(u"Dato:"_s, d.date);
  Field(u"Frist:"_s, d.dueDate);
  Field(u"Saksbehandler:"_s, d.caseHandler);
  Field(u"Ansvarlig:"_s, d.responsible);
  Field(u"Involverte:"_s, d.persons);
  // Unlike Field, this line has no page-break check, and the line advance after it runs even when
  // no type is ticked.
  if (!d.types.isEmpty()) {
    Text(12, u"Type avvik:"_s);
    Text(40, d.types.join(u", "_s));
  }
  NewLine(1.3);
  Field(u"Årsak:"_s, d.causes.join(u", "_s));
  Field(u"Konsekvens:"_s, d.impacts.join(u", "_s));
  Field(u"Standard tiltak:"_s, d.measures.join(u", "_s));
  Field(u"Alvorlighetsgrad:"_s, d.grade);
  // The customer block prints only when a company is set; the vendor block below works the same
  // way with vendorid.
  if (d.hasCustomer) {
    NewLine(1);
    Field(u"Kunde:"_s, d.customer);
    Field(u" kontaktperson:"_s, d.contact);
    Field(u" ordre:"_s, d.order);
    Field(u" faktura.:"_s, d.invoice);
  }
  if (d.hasVendor) {
    NewLine(1);
    Field(u"Leverandør:"_s, d.vendor);
    Field(u" bestillingsnr.:"_s, d.purchaseOrder);
    Field(u" kreditnota:"_s, d.creditNote);
    Field(u" kolli nr.:"_s, d.parcel);
  }
  NewLine(2.5);
  TextBlock(u"BESKRIVELSE:"_s, d.description);
  TextBlock(u"AVTALT MED LEVERANDØR:"_s, d.vendorText);
  TextBlock(u"AVTALT MED KUNDE:"_s, d.customerSolution);
  TextBlock(u"KORRIGERENDE TILTAK:"_s, d.correctiveText);
}

void PrepareDeviationPrintout(const DeviationReport& r) {
  Engine().PrintTitle = DeviationPrintTitle(r.id);
  // The lambda holds its own copy of the report, so the data outlives the caller's object until
  // the engine runs it.
  Engine().ReportProc = [r] { PrintDeviationReport(r); };
}

}  // namespace bedrivo::reports
