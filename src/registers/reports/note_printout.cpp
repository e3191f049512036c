/*
 * Reads one archive document, with the texts of its links and its addressee, into a NotePrintout
 * and prints it either as a note or as a letter. ReadNotePrintout gets everything in one joined
 * query. PrintNote draws the head, the subject and the wrapped text, and for a letter with
 * greeting the closing lines. PrepareNotePrintout gives the print engine a copy to print when the
 * job runs.
 */
#include "registers/reports/note_printout.h"

#include "db/connection.h"
#include "db/sql_literals.h"
#include "print/engine.h"
#include "registers/reports/report_rows.h"

namespace bedrivo::reports {

using namespace Qt::StringLiterals;
using namespace print;

namespace {

// A letter gets a page header with no title. Bold is left on, so callers reset the font style
// after it.
void Header(const NotePrintout& n) {
  PageHeader(n.letter ? QString() : u"NOTAT "_s + QString::number(n.id), true);
  SetBold(true);
}

// The label goes at column 100 and the value at 120. `lines` adds space below, as 2 does for the
// sender line.
void HeadField(const QString& label, const QString& value, double lines = 1) {
  Text(100, label);
  Text(120, value);
  NewLine(lines);
}

}  // namespace

// letter and greeting are kept from *out, so the caller sets them before reading; every other
// field is replaced. With no row, *out stays as it was.
bool ReadNotePrintout(db::Connection& c, int id, NotePrintout* out, bool* found, QString* why) {
  db::Result r;
  const QString sql =
      u"SELECT d.subject,d.document_created,d.updated,d.category,d.object_text,u.realname,u.initials,"
      "CONCAT_WS(' ',p.projectnumber,p.projectname),CONCAT_WS(' ',s.systemnumber,s.systemname),o.ordernumber,"
      "t.ordernumber,po.ordernumber,i.ordernumber,d.otherid,d.userid,d.companyid,k.realname,c.id,c.custno,"
      "c.companyname,c.streetaddress,c.postaladdress,c.postalcode,c.city FROM document d LEFT JOIN users u ON "
      "u.id=d.user LEFT JOIN project p ON p.id=d.projectid LEFT JOIN subproject s ON s.id=d.systemid LEFT JOIN "
      "orders o ON o.id=d.orderid LEFT JOIN offer t ON t.id=d.offerid LEFT JOIN po ON po.id=d.poid LEFT JOIN "
      "invoice i ON i.id=d.invoiceid LEFT JOIN contact k ON k.id=d.userid LEFT JOIN company c ON c.id=d.companyid "
      "WHERE d.id="_s +
      db::SqlInt(id);
  if (!QueryRecord(c, sql, &r, found, why)) return false;
  if (!*found) return true;
  const auto s = [&r](int col) { return r.value(0, col).toString(); };
  NotePrintout n;
  n.letter = out->letter;
  n.greeting = out->greeting;
  n.id = id;
  n.subject = s(0);
  n.created = DateShown(r.value(0, 1));
  n.updated = r.value(0, 2).toDateTime().toString(u"dd.MM.yyyy HH:mm"_s);
  n.category = s(3);
  n.text = s(4);
  n.author = s(5);
  n.authorInitials = s(6);
  // Label i goes with column 7+i. CONCAT_WS skips NULLs, so a missing project or system gives an
  // empty text rather than NULL, which the isEmpty test drops.
  const char* const labels[] = {"Prosjekt:", "System:", "Ordre:", "Tilbud:", "Innkjøp:", "Faktura:"};
  for (int i = 0; i < 6; ++i)
    if (!r.value(0, 7 + i).isNull() && !s(7 + i).isEmpty()) n.links.append({QString::fromUtf8(labels[i]), s(7 + i)});
  if (r.value(0, 13).toInt() > 0) n.links.append({u"Avvik:"_s, s(13)});
  n.hasAddressee = r.value(0, 14).toInt() >= 1 || r.value(0, 15).toInt() >= 1;
  n.contact = s(16);
  if (!r.value(0, 17).isNull())
    n.companyAddress = {s(18), s(19), s(20), s(21), s(22) + u" "_s + s(23)};
  *out = n;
  return true;
}

void PrintNote(const NotePrintout& n) {
  Header(n);
  if (n.letter) {
    SetLine(10);
    HeadField(u"Dato:"_s, n.created);
    // The sender is left out when the greeting closes the letter with the author's name.
    if (!n.greeting) HeadField(u"Fra:"_s, n.author, 2);
    HeadField(u"Dok.ID:"_s, QString::number(n.id));
    if (!n.category.isEmpty()) HeadField(u"Dok. kat.:"_s, n.category);
    for (const auto& link : n.links) HeadField(link.first, link.second);
    if (n.hasAddressee) {
      // The addressee block starts at a fixed height, whatever the head used.
      Engine().LineY = 50;
      Text(2, u"TIL:"_s);
      NewLine(1);
      if (!n.contact.isEmpty()) {
        Text(2, n.contact);
        NewLine(1);
      }
      for (const QString& line : n.companyAddress) {
        Text(2, line);
        NewLine(1);
      }
    }
  } else {
    TextFromRight(0, n.authorInitials + u" "_s + n.created + u", sist endret:"_s + n.updated);
  }
  NewLine(2);
  SetFontSize(14);
  TextAt(1, 0, n.subject);
  NewLine(2);
  SetFontStyle(false, false, false);
  SetFontSize(9);
  PrintEngine& e = Engine();
  for (const QString& line : WrapToWidth(n.text, e.PageRightMm - e.OriginX - 3)) {
    // A page break repeats the header, which turns bold back on, so the text font is set again.
    BreakPageFor(2, [&n] {
      Header(n);
      SetFontStyle(false, false, false);
      SetFontSize(9);
    });
    Text(2, line);
    NewLine(1);
  }
  if (n.letter && n.greeting) {
    // Four lines keep the blank space, the greeting and the name on one page.
    BreakPageFor(4, [&n] {
      Header(n);
      SetFontStyle(false, false, false);
      SetFontSize(9);
    });
    NewLine(2);
    Text(2, u"Med vennlig hilsen,"_s);
    NewLine(1);
    Text(2, n.author);
  }
}

// The lambda holds its own copy of the note, so the caller's object may be gone before the job
// runs.
void PrepareNotePrintout(const NotePrintout& n) {
  Engine().PrintTitle = n.subject;
  Engine().ReportProc = [n] { PrintNote(n); };
}

}  // namespace bedrivo::reports
