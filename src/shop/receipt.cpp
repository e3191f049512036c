/*
 * Draws the receipt and the "KASSESALG" cash report for the page engine in receipt-printer mode.
 * The Prepare functions store a lambda in ReportProc that holds its own copy of the data, and the
 * engine calls that lambda when it prints. The caller must then call EndSmallPrinterJob; toPdf
 * does so after writing the PDF. The helpers share the engine's current font, line and column
 * state, so heading() resets bold, column and line before it draws.
 */
#include "shop/receipt.h"

#include "db/connection.h"
#include "foundation/number_text.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "registers/ledger/vat_rates.h"
#include "shop/shop_sales.h"

#include <algorithm>

namespace bedrivo::shop {

namespace {

using namespace print;

// Print settings are read afresh on every call, so a changed company name shows on the next
// printout.
QString setting(const char* key) { return print::Settings().ReadString(QString::fromLatin1(key)); }

void textCentre(const QString& text) {
  PrintEngine& e = Engine();
  const double width = TextWidthPx(text);
  const double free = e.PageRightPx - e.MarginLeftPx - width;
  // Converts the free width from pixels to millimetres and halves it. For example, 600 px usable,
  // text 200 px and 8 px/mm give (600 − 200) / 2 / 8 = 25 mm. Text wider than the page starts at
  // 0.
  TextAt(std::max(0, static_cast<int>(free / 2 / e.PixelsPerMm)), 0, text);
}

// The heading of the receipt and the cash report.
void heading(const QString& font, const QString& title, const QString& underTitle) {
  SetBold(false);
  SetColumnOrigin(0);
  SetLine(0);
  SetFont(font, 15);
  textCentre(setting("Firma_Navn"));
  NewLine(1);
  SetFont(font, 8);
  textCentre(QStringLiteral(" Org.nr: ") + setting("Firma_OrgNr"));
  NewLine(1);
  textCentre(setting("Firma_PostNr") + QLatin1Char(' ') + setting("Firma_PostSted") + QStringLiteral(" Telefon: ") +
             setting("Firma_Telefon"));
  NewLine(2);
  SetFont(font, 15);
  textCentre(title);
  NewLine(1);
  SetFont(font, 8);
  textCentre(underTitle);
  NewLine(2);
}

// Label and value right-aligned 5 mm from the right margin. The labels start at 5 mm: at
// 30 mm the longer ones ran into their figures on 80 mm paper.
void row(const QString& label, const QString& value) {
  Text(5, label);
  TextFromRight(5, value);
  NewLine(1);
}

// A text of a line that stops short of the amount beside it.
QString lineText(const QString& text, const QString& amount) {
  PrintEngine& e = Engine();
  // The millimetres left for the text once the amount's width is taken off, less 14 mm. For
  // example, 600 px usable, an amount 80 px wide and 8 px/mm give 520 / 8 − 14 = 51 mm for
  // FitText.
  const int usable = static_cast<int>((e.PageRightPx - e.MarginLeftPx - TextWidthPx(amount)) / e.PixelsPerMm) - 14;
  return FitText(text, usable);
}

// An empty font setting falls back to Arial.
QString fontName(const ReceiptOptions& o) { return o.font.isEmpty() ? QStringLiteral("Arial") : o.font; }

}  // namespace

bool ReadReceipt(db::Connection& c, qint64 sale, Receipt* out, QString* error) {
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT productcode, producttext, header, sum, VATcode FROM items WHERE ") +
                         SaleLinesCondition() + QStringLiteral(" ORDER BY id"),
                     {sale}, r)) {
    if (error) *error = c.lastError();
    return false;
  }
  Receipt receipt;
  receipt.sale = sale;
  // The time printed on the receipt is the time it was read, not when the sale was made.
  receipt.printed = QDateTime::currentDateTime();
  for (int i = 0; i < r.rowCount(); ++i) {
    ReceiptLine l;
    l.code = r.value(i, 0).toString();
    l.text = r.value(i, 1).toString();
    l.header = r.value(i, 2).toString();
    l.sum = r.value(i, 3).toDouble();
    l.vatRate = ledger::VatRate(r.value(i, 4));
    l.sumVat = ledger::WithVat(l.sum, r.value(i, 4));
    receipt.lines << l;
  }
  *out = receipt;
  return true;
}

ReceiptOptions ReadReceiptOptions() {
  ReceiptOptions o;
  print::PrintSettings& s = print::Settings();
  o.printVat = s.ReadBool(QStringLiteral("SmallPrinterPrintVAT"));
  o.printCode = s.ReadBool(QStringLiteral("SmallPrinterPrintProductCode"));
  o.formFeed = s.ReadBool(QStringLiteral("SmallPrinterFormFeed"));
  o.font = s.ReadString(QStringLiteral("Skriver_Font"));
  return o;
}

void PrepareReceipt(const Receipt& receipt, const ReceiptOptions& options) {
  PrintEngine& e = Engine();
  e.SmallPrinterMode = true;
  e.PrintTitle = QStringLiteral("KVITTERING");
  // The lambda captures the receipt and options by value, so the caller's objects may go away
  // before the engine prints.
  e.ReportProc = [receipt, options] {
    const QString font = fontName(options);
    const QString under = receipt.printed.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" - ") +
                          QString::number(receipt.sale);
    heading(font, QStringLiteral("KVITTERING"), under);
    double sum = 0, total = 0;
    // The page-full check asks for room for two rows when each item also gets a VAT line, so an
    // item and its VAT line are never split across pages.
    for (const ReceiptLine& l : receipt.lines) {
      // A roll has no pages, but the paper the engine draws on has: the rest goes on the
      // next one rather than past its end; loose sheets get the heading again.
      if (PageFull(options.printVat ? 2 : 1)) {
        NewPage();
        if (options.formFeed) heading(font, QStringLiteral("KVITTERING"), under);
        // NewPage does not restore the item font, and a heading ends in its own 8 pt font, so the
        // font is set again in both cases.
        SetFont(font, 8);
      }
      const QString amount = MoneyText(l.sumVat);
      Text(5, lineText(options.printCode ? l.code + QLatin1Char(' ') + l.text : l.text, amount));
      TextFromRight(5, amount);
      NewLine(1);
      if (options.printVat) {
        Text(10, QStringLiteral("herav ") + QString::number(l.vatRate, 'f', 0) + QStringLiteral("% mva = ") +
                     MoneyText(l.sumVat - l.sum));
        NewLine(1);
      }
      sum += l.sum;
      total += l.sumVat;
    }
    NewLine(1);
    SetBold(true);
    Text(30, QStringLiteral("MVA:"));
    // VAT is the rounded total minus the rounded net sum, so MVA plus net always equals the
    // printed TOTAL to the cent.
    TextFromRight(5, MoneyText(RoundToCents(total) - RoundToCents(sum)));
    NewLine(1);
    Text(30, QStringLiteral("TOTAL:"));
    TextFromRight(5, MoneyText(RoundToCents(total)));
    SetBold(false);
    NewLine(2);
    // The payment text follows the last line's header. A sale that is not paid, or has no lines,
    // prints neither text.
    const QString mark = receipt.lines.isEmpty() ? QString() : receipt.lines.last().header;
    if (mark.startsWith(QLatin1Char('1')))
      textCentre(QStringLiteral("BETALT KONTANT"));
    else if (mark.startsWith(QLatin1Char('2')))
      textCentre(QStringLiteral("BETALT MED KORT"));
  };
}

void PrepareCashReport(const CashReport& report, int week, const ReceiptOptions& options) {
  PrintEngine& e = Engine();
  e.SmallPrinterMode = true;
  e.PrintTitle = QStringLiteral("KASSESALG");
  e.ReportProc = [report, week, options] {
    const QString font = fontName(options);
    heading(font, QStringLiteral("KASSESALG"), CashReportPeriodText(report));
    if (week > 0) {
      NewLine(1);
      textCentre(QStringLiteral("Ukenummer: ") + QString::number(week));
    }
    SetFont(font, 8);
    NewLine(1);
    textCentre(QStringLiteral("Transaksjon %1 - %2").arg(report.lowest).arg(report.highest));
    NewLine(2);
    const QList<ReportRow> rows = CashReportRows(report);
    SetBold(true);
    for (int i = 0; i < rows.size(); ++i) {
      // Rows before "Salg med kontanter:" are the bold totals. A blank line then starts the
      // payment rows in normal weight, and another blank line comes before the counts.
      if (rows[i].label == QLatin1String("Salg med kontanter:")) {
        SetBold(false);
        NewLine(1);
      } else if (rows[i].label == QLatin1String("Antall salg:")) {
        NewLine(1);
      }
      row(rows[i].label, rows[i].value);
    }
  };
}

void EndSmallPrinterJob() {
  PrintEngine& e = Engine();
  e.SmallPrinterMode = false;
  // Page width goes back to 210 mm for the A4 printer.
  e.PageWidthMm = 210;
}

namespace {
bool toPdf(const QString& folder, QString* path, QString* error) {
  TakePrintOrientation();
  const bool ok = PrintToPdfFolder(folder, path, error);
  // The title and printer mode are reset whether the PDF was written or not, so a failed job never
  // leaves the engine in receipt mode.
  Engine().PrintTitle = QString::fromLatin1(kDefaultPrintTitle);
  EndSmallPrinterJob();
  return ok;
}
}  // namespace

bool ReceiptToPdf(db::Connection& c, qint64 sale, const QString& folder, QString* path, QString* error) {
  Receipt receipt;
  if (!ReadReceipt(c, sale, &receipt, error)) return false;
  // A sale number with no lines is an error, not an empty receipt.
  if (receipt.lines.isEmpty()) {
    if (error) *error = QStringLiteral("Salg nr. %1 har ingen varelinjer.").arg(sale);
    return false;
  }
  PrepareReceipt(receipt, ReadReceiptOptions());
  return toPdf(folder, path, error);
}

bool CashReportToPdf(const CashReport& report, const QString& folder, QString* path, QString* error) {
  // Week 0 leaves out the "Ukenummer" line.
  PrepareCashReport(report, 0, ReadReceiptOptions());
  return toPdf(folder, path, error);
}

}  // namespace bedrivo::shop
