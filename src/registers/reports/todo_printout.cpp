/*
 * Prints the to-do list on the receipt printer. PrepareToDoPrintout switches the print engine to
 * SmallPrinterMode, sets the job title and gives the engine a paint procedure that calls
 * PrintToDoList. EndToDoPrintout turns SmallPrinterMode off and sets the page width to 210 mm
 * after the job. PrintToDoList draws the company heading from the print settings, then the title,
 * then each item wrapped to the printable width.
 */
#include "registers/reports/todo_printout.h"

#include "print/engine.h"
#include "print/print_settings.h"
#include "registers/reports/report_rows.h"

namespace bedrivo::reports {

using namespace Qt::StringLiterals;
using namespace print;

QString ToDoPrintTitle(const QString& initials) { return u"Oppgaveliste for "_s + initials; }

void PrintToDoList(const QString& initials, const QStringList& items) {
  PrintSettings& s = print::Settings();
  const QString font = s.ReadString(u"Skriver_Font"_s);
  SetBold(false);
  SetColumnOrigin(0);
  SetLine(0);
  Engine().PenWidth = 1;
  SetFont(font, 15);
  TextCentred(s.ReadString(u"Firma_Navn"_s));
  NewLine(1);
  SetFont(font, 8);
  TextCentred(u" Org.nr: "_s + s.ReadString(u"Firma_OrgNr"_s));
  NewLine(1);
  TextCentred(s.ReadString(u"Firma_PostNr"_s) + u" "_s + s.ReadString(u"Firma_PostSted"_s) + u" Telefon: "_s +
             s.ReadString(u"Firma_Telefon"_s));
  NewLine(2);
  SetFont(font, 15);
  TextCentred(ToDoPrintTitle(initials));
  NewLine(1);
  SetFont(font, 8);
  NewLine(2);
  PrintEngine& e = Engine();
  // The printable width in millimetres runs from the left origin to the right page edge, less a 2
  // mm margin.
  const int width = e.PageRightMm - e.OriginX - 2;
  for (const QString& item : items)
    // A text wider than the roll goes on over as many lines as it needs.
    for (const QString& line : WrapToWidth(item, width)) {
      // Room for one line is checked before each wrapped line, so a long item can go on over a
      // page break.
      BreakPageFor(1, {});
      Text(0, line);
      NewLine(1);
    }
}

bool PrepareToDoPrintout(const QString& initials, const QStringList& items) {
  if (items.isEmpty()) return false;
  PrintEngine& e = Engine();
  e.SmallPrinterMode = true;
  e.PrintTitle = ToDoPrintTitle(initials);
  // The lambda keeps its own copies of initials and items, so the paint procedure still has them
  // after this call returns.
  e.ReportProc = [initials, items] { PrintToDoList(initials, items); };
  return true;
}

void EndToDoPrintout() {
  PrintEngine& e = Engine();
  e.SmallPrinterMode = false;
  e.PageWidthMm = 210;
}

}  // namespace bedrivo::reports
