/*
 * Builds the printouts of sales and purchase documents in two stages: readPrintout gathers
 * everything into a DocumentData, and preparedOf wraps that data in a Paint closure that the
 * engine calls as its ReportProc. DocumentPainter draws the address box and the header fields,
 * then the lines with their mark sections, the note, the per-kind texts and the totals box at the
 * page foot. The HeaderField tables decide which fields each printout shows. prepare reads with
 * the process-wide PrintOptions, installs the printout and then clears the one-shot choices.
 * ReadScreenPrintout reads with local options only, so reading can run apart from printing.
 */
#include "print/document_printout.h"

#include "print/engine.h"
#include "foundation/number_text.h"
#include "print/number_text.h"
#include "print/print_settings.h"

#include <QHash>
#include <memory>
#include <span>

namespace bedrivo::print {

namespace {

// Packing slips and picking lists fall to the default, so they read their document and lines as an
// order.
DocumentKind kindOf(Printout p) {
  switch (p) {
    case Printout::Invoice:
      return DocumentKind::Invoice;
    case Printout::Offer:
      return DocumentKind::Offer;
    case Printout::PurchaseOrder:
      return DocumentKind::PurchaseOrder;
    default:
      return DocumentKind::Order;
  }
}

// The fields right of the address box, per printout: a caption and where its value comes
// from, shown always or under the conditions of `when`.
enum class From { Column, Setting, DeliveryTime, DueDate, References, Projects, BlankLine };
// These are bit flags combined with | in the tables and tested with & in Fields; for example
// WhenSet | WithPrices is 3.
enum When : unsigned {
  Always = 0,
  WhenSet = 1,            // left out when its value is empty
  WithPrices = 2,         // only where the printout shows prices
  WithPriceOption = 4,    // only with the "show prices" option itself
  NotOnConfirmation = 8,  // not on "ORDREBEKREFTELSE"
  LineBefore = 16,        // an empty line before it
  Bold = 32,              // the value in bold
};
// An entry with an empty caption and name uses References, Projects or BlankLine, which draw their
// own captions or nothing.
struct HeaderField {
  const char* caption;
  const char* name;  // the document column or the setting
  From from = From::Column;
  unsigned when = Always;
};

// Start date is hidden only when the title is exactly the confirmation title. The terms follow
// showPrices(), so a price lock can hide them.
constexpr HeaderField kOrderFields[] = {
    {"Nummer:", "ordernumber", From::Column, Bold},
    {"Dato:", "orderdate"},
    {"Startdato:", "startdate", From::Column, WhenSet | NotOnConfirmation},
    {"Leveringsdato:", "deliverydate", From::Column, WhenSet},
    {"", "", From::References},
    {"Betalingsbetingelse:", "payment", From::Column, WhenSet | WithPrices},
    {"Leveringsbetingelse:", "deliverycondition", From::Column, WhenSet | WithPrices},
    {"Valuta:", "currency", From::Column, WhenSet | WithPrices},
    {"", "", From::Projects},
    {"Avdeling:", "department", From::Column, WhenSet},
};
// The delivery date goes through DeliveryTimeText. Payment and delivery condition have no WhenSet,
// so they print even when empty whenever prices show.
constexpr HeaderField kOfferFields[] = {
    {"Nummer:", "ordernumber", From::Column, Bold},
    {"Dato:", "orderdate"},
    {"Leveringstid:", "deliverydate", From::DeliveryTime, WhenSet},
    {"", "", From::References},
    {"Betalingsbetingelse:", "payment", From::Column, WithPrices},
    {"Leveringsbetingelse:", "deliverycondition", From::Column, WithPrices},
    {"Valuta:", "currency", From::Column, WhenSet | WithPrices},
    {"", "", From::Projects},
    {"Avdeling:", "department", From::Column, WhenSet},
};
// The terms follow the raw ShowPrices option rather than showPrices(), so a price lock does not
// hide them here.
constexpr HeaderField kPurchaseOrderFields[] = {
    {"Nummer:", "ordernumber", From::Column, Bold},
    {"Dato:", "orderdate"},
    {"Leveringstid:", "deliverydate"},
    {"", "", From::References},
    {"", "", From::BlankLine},
    {"Betalingsbetingelse:", "payment", From::Column, WithPriceOption},
    {"Leveringsbetingelse:", "deliverycondition", From::Column, WithPriceOption},
    {"Valuta:", "currency", From::Column, WhenSet | WithPriceOption},
    {"", "", From::Projects},
    {"Avdeling:", "department", From::Column, WhenSet},
};
// Bank account and organisation number are read from settings, not from the document, and the due
// date takes the reminder wording in Fields.
constexpr HeaderField kInvoiceFields[] = {
    {"Nummer:", "ordernumber", From::Column, Bold},
    {"Dato:", "orderdate"},
    {"Leveringstid:", "deliverydate"},
    {"", "", From::References},
    {"Betalingsbetingelse:", "payment"},
    {"Bankgiro:", "Firma_KontoNr", From::Setting},
    {"Foretaksregisteret:", "Firma_OrgNr", From::Setting},
    {"Forfallsdato:", "paymentdate", From::DueDate},
    {"Leveringsbetingelse:", "deliverycondition", From::Column, WhenSet},
    {"Valuta:", "currency"},
    {"", "", From::Projects},
    {"Avdeling:", "department", From::Column, WhenSet},
};
// Shared by packing slip and picking list. Nothing here is bold, and the department gets an empty
// line before it.
constexpr HeaderField kDeliveryFields[] = {
    {"Ordrenummer:", "ordernumber"},
    {"Dato:", "orderdate"},
    {"Leveringstid:", "deliverydate"},
    {"", "", From::References},
    {"Leveringsbetingelse:", "deliverycondition"},
    {"", "", From::Projects},
    {"Avdeling:", "department", From::Column, WhenSet | LineBefore},
};

// The switch has no default, so any value not listed also gets the delivery table.
std::span<const HeaderField> HeaderFields(Printout p) {
  switch (p) {
    case Printout::Order:
      return kOrderFields;
    case Printout::Offer:
      return kOfferFields;
    case Printout::PurchaseOrder:
      return kPurchaseOrderFields;
    case Printout::Invoice:
      return kInvoiceFields;
    case Printout::PackingSlip:
    case Printout::PickingList:
      break;
  }
  return kDeliveryFields;
}

// Everything a printout draws, read once when it is prepared.
struct DocumentData {
  Printout printout = Printout::Order;
  DocPrintOptions options;
  QString title;
  // The document row as read by ReadDocument; every header column and total is read from it.
  Row doc;
  bool hasCompany = false;
  Row company;
  // Filled only for a foreign company; otherwise both stay null.
  QString countryName, countryAlpha2;
  // Already in the order readPrintout asked for, which Rows relies on to keep lines with the same
  // mark together.
  QList<Row> lines;
  QString projectNumber;     // null when the document has no project or it is not found
  QString systemNumber;      // null when not printed
  // Keyed by the unstripped product code and filled only when ShowDetails is set, with one source
  // call per distinct code.
  QHash<QString, QString> internalTexts;
};

// Used both when reading, to decide whether country names are fetched, and when painting, to add
// the country prefix and line.
bool isForeign(const Row& company) {
  // 0 or empty is an unset country: Norway, as 578 and 47 are.
  const qlonglong c = company.Integer(QStringLiteral("country"));
  return c != 0 && c != 578 && c != 47;
}

// Drops trailing lines that are empty or only whitespace, but keeps leading and inner blank lines.
// For example "a\r\n\r\nb\r\n \r\n" gives ["a", "", "b"], and an empty note gives an empty list.
QStringList noteLines(const QString& note) {
  QString n = note;
  n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = n.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

// An empty or unset setting falls back to Verdana.
QString bodyFontName() {
  const QString f = Settings().ReadString(QStringLiteral("Skriver_Font"));
  return f.isEmpty() ? QStringLiteral("Verdana") : f;
}

// A missing, zero or negative setting gives 8.
int lineFontSize() {
  const int s = Settings().ReadInteger(QStringLiteral("Salgutskrift_Or_FontSize"), 8);
  return s > 0 ? s : 8;
}

// Row amounts, section sums and totals all go through this formatter. The section cost sum and the
// reminder fee lines use their own calls.
QString money(double v) { return FormatThousands(100, 2, v); }

// Holds references to the DocumentData and its options, so it must not outlive them; the Paint
// closure keeps the data alive. A new painter is built for each paint, so the columns and sums
// restart every time.
class DocumentPainter {
 public:
  explicit DocumentPainter(const DocumentData& d) : d_(d), o_(d.options) {}

  // HeadBlock must run before the headings: it sets the field columns and leaves LineY below the
  // taller of the two header columns. Packing printouts return after their rows, with no note,
  // texts or totals.
  void Paint() {
    PageHeader(d_.title, true);
    HeadBlock();
    if (d_.printout == Printout::PackingSlip || d_.printout == Printout::PickingList) {
      PackingHeading();
      PackingRows();
      return;
    }
    Heading();
    Rows();
    Note();
    AfterNote();
    Totals();
  }

 private:
  bool isOrder() const { return d_.printout == Printout::Order; }
  bool isInvoice() const { return d_.printout == Printout::Invoice; }
  bool isPo() const { return d_.printout == Printout::PurchaseOrder; }
  // A purchase order always prints cost prices, an invoice never does even with the option set,
  // and the other printouts follow the option.
  bool costPrices() const { return isPo() || (!isInvoice() && o_.CostPrices); }
  bool priceLocked() const { return d_.doc.Integer(QStringLiteral("pricelock")) == 1; }
  // For example, an order with pricelock 1 and CostPrices off shows no prices even with ShowPrices
  // set; with CostPrices on it follows ShowPrices.
  bool showPrices() const {
    if (isInvoice()) return o_.ShowPrices;
    // A fixed price hides the line prices unless cost prices are printed.
    if (priceLocked() && !costPrices()) return false;
    return o_.ShowPrices;
  }
  bool landscape() const { return Engine().Landscape; }
  // The product text column in mm; landscape gives it more room from the code column.
  int textCol() const { return landscape() ? 45 : 25; }

  // A size of 0, which is also what an unset setting gives, becomes 9.
  void LargeFont() {
    int size = Settings().ReadInteger(QStringLiteral("Skriver_StorFont"));
    if (size == 0) size = 9;
    SetFont(bodyFontName(), size);
  }

  // The columns are the mm positions HeadBlock computes; before HeadBlock runs both are zero.
  void Field(const QString& label, const QString& value, bool bold = false) {
    Text(labelCol_, label);
    if (bold) SetBold(true);
    Text(valueCol_, value);
    if (bold) SetBold(false);
    NewLine(1);
  }

  void FieldWhenSet(const QString& label, const QString& column) {
    const QString v = d_.doc.Text(column);
    if (!v.isEmpty()) Field(label, v);
  }

  // A null string means absent. An empty but non-null number would still print its caption.
  void ProjectFields() {
    if (!d_.projectNumber.isNull()) Field(QStringLiteral("Prosjektnr:"), d_.projectNumber);
    if (!d_.systemNumber.isNull()) Field(QStringLiteral("Systemnr:"), d_.systemNumber);
  }

  // Both references print even when empty, so the header layout keeps its rows.
  void References() {
    Field(QStringLiteral("Vår referanse:"), d_.doc.Text(QStringLiteral("contact_int")));
    Field(QStringLiteral("Deres referanse:"), d_.doc.Text(QStringLiteral("contact_ex")));
  }

  // The four fixed lines always print, even empty. A foreign company gets the alpha-2 code before
  // the postal line, e.g. "SE" and "111 22 Stockholm" give "SE-111 22 Stockholm", followed by a
  // line with the country name.
  void PrintCompanyAddress(int col) {
    const Row& c = d_.company;
    for (const char* column : {"custno", "companyname", "streetaddress", "postaladdress"}) {
      Text(col, c.Text(QLatin1String(column)));
      NewLine(1);
    }
    QString postal = c.Text(QStringLiteral("postalcode")) + QLatin1Char(' ') + c.Text(QStringLiteral("city"));
    const bool foreign = isForeign(c);
    if (foreign) postal = d_.countryAlpha2 + QLatin1Char('-') + postal;
    Text(col, postal);
    NewLine(1);
    if (foreign) {
      Text(col, d_.countryName);
      NewLine(1);
    }
  }

  // Without a company nothing is drawn, and the field columns stay zero. The value column sits at
  // three quarters of the printable width in mm: a width of 2000 px at 10 px/mm gives 150. The
  // label column starts left of it by the width of the longest caption plus two spaces. The box is
  // half the width wide and six text lines plus a fifth of a line each high, whatever the address
  // holds.
  void HeadBlock() {
    if (!d_.hasCompany) return;
    PrintEngine& e = Engine();
    NewLine(1);
    LargeFont();
    const double w = e.PageRightPx - e.MarginLeftPx;
    valueCol_ = static_cast<int>((w - w / 4) / e.PixelsPerMm);
    labelCol_ = valueCol_ - static_cast<int>(TextWidthPx(QStringLiteral("Leveringsbetingelse:  ")) / e.PixelsPerMm);

    const int th = static_cast<int>(TextHeightPx(QStringLiteral("Vj")));
    const int top = MmToPx(e.LineY) - MmToPx(e.LineHeight) / 6;
    const int bottom = top + 6 * th + 6 * (th / 5);
    const int right = static_cast<int>(w / 2);
    DrawPolylinePx({QPoint(e.MarginLeftPx, top), QPoint(right, top), QPoint(right, bottom), QPoint(e.MarginLeftPx, bottom),
                    QPoint(e.MarginLeftPx, top)});

    // The address column is drawn first, and LineY is then put back so Fields draws its column
    // beside it; bodyStartY_ keeps where the left column ended.
    const int remembered = e.LineY;
    PrintCompanyAddress(2);
    NewLine(2);
    const QString delivery = d_.doc.Text(QStringLiteral("deliveryaddress"));
    if (!delivery.isEmpty()) {
      NewLine(1);
      Text(2, QStringLiteral("Vareadresse:"));
      NewLine(1);
      for (const QString& l : noteLines(delivery)) {
        Text(2, l);
        NewLine(1);
      }
    }
    const QString subject = d_.doc.Text(QStringLiteral("subject"));
    if (!subject.isEmpty()) {
      NewLine(1);
      SetBold(true);
      Text(2, subject);
      SetBold(false);
      NewLine(1);
    }
    bodyStartY_ = e.LineY;
    e.LineY = remembered;

    Fields();
    // The lines start below the taller of the two columns; LineY already counts the margin.
    if (e.LineY < bodyStartY_) e.LineY = bodyStartY_;
    // Drops from the large header font back to an 8-point body font.
    SetFont(bodyFontName(), 8);
  }

  // The option conditions are tested before the value is read. WhenSet is tested after, so an
  // invalid delivery time is skipped too. References, Projects and BlankLine continue the loop
  // early, so WhenSet, LineBefore and Bold never apply to them.
  void Fields() {
    for (const HeaderField& f : HeaderFields(d_.printout)) {
      if ((f.when & WithPrices) && !showPrices()) continue;
      if ((f.when & WithPriceOption) && !o_.ShowPrices) continue;
      // The title is compared as text, so "KREDITORDRE" or "ORDREBEKREFTELSE KOSTPRIS" still shows
      // the start date.
      if ((f.when & NotOnConfirmation) && d_.title == QLatin1String("ORDREBEKREFTELSE")) continue;
      const QString name = QString::fromUtf8(f.name);
      QString value;
      switch (f.from) {
        case From::References:
          References();
          continue;
        case From::Projects:
          ProjectFields();
          continue;
        case From::BlankLine:
          NewLine(1);
          continue;
        case From::Column:
          value = d_.doc.Text(name);
          break;
        case From::Setting:
          value = Settings().ReadString(name);
          break;
        case From::DeliveryTime: {
          // An invalid or empty date leaves the value empty.
          const QDate delivery = d_.doc.Value(name).toDate();
          if (delivery.isValid()) value = DeliveryTimeText(delivery, o_.DayWeekConvert);
          break;
        }
        case From::DueDate:
          value = d_.doc.Text(name);
          // In a reminder the recorded due date is kept in parentheses after OMGÅENDE.
          if (o_.ReminderMode) value = QStringLiteral("OMGÅENDE (") + value + QLatin1Char(')');
          break;
      }
      if ((f.when & WhenSet) && value.isEmpty()) continue;
      if (f.when & LineBefore) NewLine(1);
      Field(QString::fromUtf8(f.caption), value, f.when & Bold);
    }
  }

  // Shared by the line heading and the packing heading: body size from settings, the frame down to
  // the page bottom and the shaded heading line.
  void HeadingFrame() {
    SetFontSize(lineFontSize());
    SetTextColour(Qt::black);
    NewLine(1);
    FrameToPageBottom();
    ShadeLine();
  }

  // Offsets are from the right edge. The discount column exists only when the prices shown are not
  // cost prices, matching what Rows draws.
  void Heading() {
    HeadingFrame();
    if (showPrices()) {
      TextFromRight(2, QStringLiteral("Total"));
      TextFromRight(22, QStringLiteral("Enh."));
      TextFromRight(30, QStringLiteral("Antall"));
      TextFromRight(46, QStringLiteral("Pris"));
      if (!costPrices()) TextFromRight(68, QStringLiteral("Rabatt"));
    } else {
      TextFromRight(2, QStringLiteral("Enh."));
      TextFromRight(15, QStringLiteral("Antall"));
    }
    Text(2, QStringLiteral("Varenr."));
    Text(textCol(), QStringLiteral("Varetekst"));
    SetFillColour(Qt::white);
    NewLine(1.5);
  }

  // The text column is fixed at 25 here, whatever the orientation, unlike textCol().
  void PackingHeading() {
    HeadingFrame();
    TextFromRight(2, QStringLiteral("Rest"));
    TextFromRight(22, QStringLiteral("Enh."));
    TextFromRight(30, QStringLiteral("Ordre"));
    TextFromRight(46, QStringLiteral("Levert"));
    Text(2, QStringLiteral("Varenr."));
    Text(25, QStringLiteral("Varetekst"));
    SetFillColour(Qt::white);
    NewLine(1.5);
  }

  // StripCodePrefix drops everything up to and including the first dot: "AB.123" becomes "123",
  // and a code without a dot is unchanged.
  QString code(const Row& line) const {
    QString c = line.Text(QStringLiteral("productcode"));
    if (o_.StripCodePrefix) {
      const int dot = c.indexOf(QLatin1Char('.'));
      if (dot >= 0) c = c.mid(dot + 1);
    }
    return c;
  }

  // The page width in mm for the orientation, less the origin and a fixed 115.
  int fitWidth() const { return (landscape() ? 297 : 210) - Engine().OriginX - 115; }

  // Orders group marks case-insensitively, so "Kjøkken" and "kjøkken" form one section; other
  // printouts compare exactly.
  bool sameMark(const QString& a, const QString& b) const {
    return QString::compare(a, b, isOrder() ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
  }

  // With cost prices the cost sum sits at the right, and the text gives the sale sum and the
  // profit: a sum of 1000 and a cost of 600 give a profit of 400. Without cost prices and with
  // SkipNoPrice, nothing is drawn, but the two line feeds still follow.
  void CloseSection(const QString& mark) {
    // Every mark change resets the sums; only a section with a sum gets a sum line.
    if (sectionSum_ != 0) {
      if (!o_.SkipNoPrice) SetBold(true);
      if (showPrices() || o_.SectionSums) {
        if (costPrices()) {
          TextFromRight(2, FormatThousands(12, 2, sectionCost_));
          Text(25, QStringLiteral("SUM ") + mark + QStringLiteral(":  Utpris: ") + money(sectionSum_) +
                       QStringLiteral("  Fortjeneste: ") + money(sectionSum_ - sectionCost_));
        } else if (!o_.SkipNoPrice) {
          Text(25, mark);
          TextFromRight(2, FormatThousands(16, 2, sectionSum_));
        }
      }
      SetBold(false);
      NewLine(2);
    }
    sectionSum_ = 0;
    sectionCost_ = 0;
  }

  // With SkipNoPrice the heading appears only if AlwaysSectionHeading asks for it.
  void OpenSection(const QString& mark) {
    if (mark.isEmpty()) return;  // lines without a mark get no heading of their own
    if (o_.SkipNoPrice && !o_.AlwaysSectionHeading) return;
    SetBold(true);
    Text(25, mark + QLatin1Char(':'));
    SetBold(false);
    NewLine(1);
  }

  // previous starts empty, so the first mark change closes an empty section whose sum is zero and
  // draws nothing. Sums are added before the SkipNoPrice skip, so lines that are not printed still
  // count in their section's sum.
  void Rows() {
    QString previous;
    for (const Row& line : d_.lines) {
      const QString mark = line.Text(QStringLiteral("mark"));
      if (!sameMark(mark, previous)) {
        CloseSection(previous);
        OpenSection(mark);
        previous = mark;
      }
      sectionSum_ += line.Number(QStringLiteral("sum"));
      sectionCost_ += line.Number(QStringLiteral("sumcost"));
      if (o_.SkipNoPrice && line.Number(QStringLiteral("price")) == 0) continue;

      Text(2, code(line));
      Text(textCol(), FitText(line.Text(QStringLiteral("producttext")), fitWidth()));
      if (showPrices()) {
        const bool cost = costPrices();
        TextFromRight(2, money(line.Number(cost ? QStringLiteral("sumcost") : QStringLiteral("sum"))));
        TextFromRight(22, line.Text(QStringLiteral("piece")));
        TextFromRight(30, PlainNumber(line.Number(QStringLiteral("itemcount"))));
        TextFromRight(46, money(line.Number(cost ? QStringLiteral("cost") : QStringLiteral("price"))));
        const double discount = line.Number(QStringLiteral("discount"));
        if (!cost && discount > 0) TextFromRight(68, PlainNumber(discount));
      } else {
        TextFromRight(2, line.Text(QStringLiteral("piece")));
        TextFromRight(15, PlainNumber(line.Number(QStringLiteral("itemcount"))));
      }
      NewLine(1);
      if (o_.ShowDetails) {
        const QString internal = d_.internalTexts.value(line.Text(QStringLiteral("productcode")));
        if (!internal.isEmpty()) {
          Text(25, internal);
          NewLine(1);
        }
      }
      const QString serial = line.Text(QStringLiteral("serial"));
      if (!serial.isEmpty()) {
        Text(25, QStringLiteral("  # ") + serial);
        NewLine(1);
      }
      // After each row that leaves the page full, the page header and the column heading are drawn
      // again on the next page.
      if (PageFull(3)) {
        NewPage();
        PageHeader(d_.title, true);
        Heading();
      }
    }
    if (!previous.isEmpty()) CloseSection(previous);
  }

  // Type 1 keeps lines whose mark equals the current line's mark exactly, type 2 keeps only the
  // current line, and any other value keeps all lines.
  bool wantedPackingLine(const Row& line, const QString& currentMark) const {
    const int id = static_cast<int>(line.Integer(QStringLiteral("id")));
    switch (o_.DeliveryPrintType) {
      case 1:
        return line.Text(QStringLiteral("mark")) == currentMark;
      case 2:
        return id == o_.CurrentLineId;
      default:
        return true;
    }
  }

  // The first pass finds the current line's mark. If no line has CurrentLineId, the mark stays
  // empty and type 1 keeps the unmarked lines. A picking list prints underscores instead of rest
  // and delivered, to be filled in by hand.
  void PackingRows() {
    QString currentMark;
    for (const Row& line : d_.lines)
      if (line.Integer(QStringLiteral("id")) == o_.CurrentLineId) currentMark = line.Text(QStringLiteral("mark"));
    const bool picking = d_.printout == Printout::PickingList;
    const QString blank = QStringLiteral("__________");
    for (const Row& line : d_.lines) {
      if (!wantedPackingLine(line, currentMark)) continue;
      if (o_.SkipNoPrice && line.Number(QStringLiteral("price")) == 0) continue;
      TextFromRight(2, picking ? blank : PlainNumber(line.Number(QStringLiteral("itemremain"))));
      TextFromRight(46, picking ? blank : PlainNumber(line.Number(QStringLiteral("itemdelivered"))));
      TextFromRight(22, line.Text(QStringLiteral("piece")));
      TextFromRight(30, PlainNumber(line.Number(QStringLiteral("itemcount"))));
      Text(2, code(line));
      Text(25, FitText(line.Text(QStringLiteral("producttext")), fitWidth()));
      NewLine(2);
      if (PageFull(3)) {
        NewPage();
        PageHeader(d_.title, true);
        PackingHeading();
      }
    }
  }

  // The two line feeds come even when there is no note. On a page break the whole head block is
  // repeated rather than the column heading, and the font size is restored afterwards because
  // HeadBlock leaves an 8-point font.
  void Note() {
    NewLine(2);
    const QStringList lines = noteLines(d_.doc.Text(QStringLiteral("object_text")));
    if (lines.isEmpty()) return;
    NewLine(1);
    SetBold(false);
    for (const QString& l : lines) {
      Text(2, l);
      NewLine(1);
      if (PageFull(2)) {
        const int size = Engine().Font.pointSize();
        NewPage();
        PageHeader(d_.title, true);
        HeadBlock();
        SetFont(bodyFontName(), size);
      }
    }
  }

  // A zero or unset setting falls back to 62.
  double reminderFee() const {
    const double fee = Settings().ReadReal(QStringLiteral("PurreGebyr"));
    return fee == 0 ? 62 : fee;
  }

  // In a reminder: every fee recorded on the invoice plus this reminder's fee.
  double reminderAddition() const {
    if (!isInvoice() || !o_.ReminderMode) return 0;
    double a = reminderFee();
    for (const char* c : {"remaindersum1", "remaindersum2"}) {
      const double v = d_.doc.Number(QLatin1String(c));
      if (v > 0) a += v;
    }
    return a;
  }

  // Each setting text gets its own line at the left column.
  void TwoTextLines(const QString& key1, const QString& key2) {
    Text(2, Settings().ReadString(key1));
    NewLine(1);
    Text(2, Settings().ReadString(key2));
    NewLine(1);
  }

  // A reminder lists each recorded fee with its date and then this reminder's fee, the same
  // amounts reminderAddition adds into the totals. The invoice texts are chosen by the title, so a
  // credit note gets none.
  void AfterNote() {
    if (isInvoice()) {
      if (o_.ReminderMode) {
        for (int i = 1; i <= 2; ++i) {
          const double v = d_.doc.Number(QStringLiteral("remaindersum%1").arg(i));
          if (v > 0) {
            TextFromRight(2, FormatNumber(100, 2, v));
            Text(25, QStringLiteral("Purregebyr ") + d_.doc.Text(QStringLiteral("remainderdate%1").arg(i)));
            NewLine(1);
          }
        }
        TextFromRight(2, FormatNumber(100, 2, reminderFee()));
        Text(25, QStringLiteral("PURREGEBYR"));
        NewLine(1);
        TwoTextLines(QStringLiteral("PurreTekst1"), QStringLiteral("PurreTekst2"));
      } else if (d_.title == QLatin1String("FAKTURA")) {
        NewLine(1);
        TwoTextLines(QStringLiteral("FakturaTekst1"), QStringLiteral("FakturaTekst2"));
      }
    } else if (d_.printout == Printout::Offer && o_.AddStandardText) {
      for (const QString& l : o_.StandardText) {
        Text(2, l);
        NewLine(1);
      }
    } else if (isPo() && Settings().ReadBool(QStringLiteral("UseOrderConfirmMail"))) {
      NewLine(2);
      Text(20, QStringLiteral("Ordrebekreftelse sendes til ") + Settings().ReadString(QStringLiteral("OrderConfirmMail")));
    }
  }

  // An invoice always gets totals, and a purchase order gets them with the price option or a lock.
  // Any other printout needs shown prices, a lock or section sums. The captions go two lines above
  // the page bottom and the bold values one line above it. For example, a total of 1000, VAT of
  // 250 and a reminder addition of 112 print 1112 as Total and 1362 incl. VAT.
  void Totals() {
    const Row& doc = d_.doc;
    const bool locked = priceLocked();
    if (isInvoice()) {
      // always
    } else if (isPo()) {
      if (!(o_.ShowPrices || locked)) return;
    } else if (!(showPrices() || locked || o_.SectionSums)) {
      return;
    }
    PrintEngine& e = Engine();
    // The box sits at the foot of the page: start a new one rather than print over lines.
    if (e.LineY > e.PageBottomMm - 2 * e.LineHeight - 1) {
      NewPage();
      PageHeader(d_.title, true);
    }
    // The frame starts one line above the bottom, then LineY moves up one more line for the
    // captions.
    e.LineY = e.PageBottomMm - e.LineHeight - 1;
    FrameToPageBottom();
    e.LineY = e.PageBottomMm - 2 * e.LineHeight - 1;
    const double vat = doc.Number(QStringLiteral("orderVAT"));
    const double total = doc.Number(QStringLiteral("ordertotal"));
    const double lockedPrice = doc.Number(QStringLiteral("lockedprice"));
    // An order or offer with cost prices shows cost, sale price and profit instead of VAT, then
    // returns.
    if (costPrices() && !isPo()) {
      TextFromRight(2, QStringLiteral("Kostpris total"));
      TextFromRight(70, QStringLiteral("Utpris"));
      TextFromRight(35, QStringLiteral("Fortjeneste"));
      SetBold(true);
      e.LineY = e.PageBottomMm - e.LineHeight;
      TextFromRight(2, money(doc.Number(QStringLiteral("ordercost"))));
      TextFromRight(70, money(locked ? lockedPrice : total));
      TextFromRight(35, money(doc.Number(QStringLiteral("profit"))));
      SetBold(false);
      return;
    }
    TextFromRight(2, QStringLiteral("Inkl. mva"));
    TextFromRight(25, QStringLiteral("Mva"));
    TextFromRight(50, isPo() ? QStringLiteral("Total:") : QStringLiteral("Total"));
    SetBold(true);
    e.LineY = e.PageBottomMm - e.LineHeight;
    if (isPo()) {
      const double cost = doc.Number(QStringLiteral("ordercost"));
      TextFromRight(50, money(locked ? lockedPrice : cost));
      TextFromRight(25, money(vat));
      TextFromRight(2, money(cost + vat));
    } else {
      const double a = reminderAddition();
      TextFromRight(25, money(vat));
      if (locked) {
        TextFromRight(2, money(a + vat + lockedPrice));
        TextFromRight(50, money(a + lockedPrice));
      } else {
        TextFromRight(2, money(a + total + vat));
        TextFromRight(50, money(a + total));
      }
    }
    SetBold(false);
  }

  // References into the DocumentData, which the Paint closure keeps alive for as long as the
  // painter is used.
  const DocumentData& d_;
  const DocPrintOptions& o_;
  // The column positions are in mm and set by HeadBlock; bodyStartY_ is the LineY where the
  // address column ended.
  int valueCol_ = 0, labelCol_ = 0, bodyStartY_ = 0;
  // Running sums of the current mark section, reset by each CloseSection.
  double sectionSum_ = 0, sectionCost_ = 0;
};

// An invoice's title depends on reminder mode and its status; packing slip and picking list have
// fixed titles. Every other printout uses the option title, which readPrintout has already filled.
QString defaultTitle(Printout p, const Row& doc, const DocPrintOptions& o) {
  switch (p) {
    case Printout::Invoice: {
      if (o.ReminderMode) return QStringLiteral("PURRING");
      const QString status = doc.Text(QStringLiteral("status"));
      if (status == QLatin1String("Kreditnota") || status == QLatin1String("Kreditert")) return QStringLiteral("KREDITNOTA");
      return QStringLiteral("FAKTURA");
    }
    case Printout::PackingSlip:
      return QStringLiteral("PAKKSEDDEL");
    case Printout::PickingList:
      return QStringLiteral("PLUKKLISTE");
    default:
      return o.Title;
  }
}

}  // namespace

// A single function-local instance for the process, built on first use; the dialogs write it and
// prepare reads it and then clears parts of it.
DocPrintOptions& PrintOptions() {
  static DocPrintOptions o;
  return o;
}

// The reminder suffix applies only to invoices; a value not listed returns the bare number.
QString DocumentJobTitle(Printout printout, const QString& number, bool reminder) {
  switch (printout) {
    case Printout::Order:
      return QStringLiteral("O") + number;
    case Printout::Invoice:
      return QStringLiteral("F") + number + (reminder ? QStringLiteral("_PURRING") : QString());
    case Printout::Offer:
      return QStringLiteral("T") + number;
    case Printout::PurchaseOrder:
      return QStringLiteral("B") + number;
    case Printout::PackingSlip:
      return QStringLiteral("OP") + number;
    case Printout::PickingList:
      return QStringLiteral("OPL") + number;
  }
  return number;
}

// Any status other than "Kreditordre" gives the confirmation title.
DocPrintOptions OrderScreenOptions(const QString& status) {
  DocPrintOptions o;
  o.Title = status == QLatin1String("Kreditordre") ? QStringLiteral("KREDITORDRE") : QStringLiteral("ORDREBEKREFTELSE");
  o.ShowPrices = true;
  return o;
}

DocPrintOptions InvoiceScreenOptions(bool priceLocked) {
  DocPrintOptions o;
  o.ShowPrices = !priceLocked;
  return o;
}

namespace {

// Reads everything the printout draws with the given options. Touches no shared state:
// batch work reads the next document on another thread while this one prints.
std::shared_ptr<DocumentData> readPrintout(DocumentSource& source, Printout printout, int id, const Row& document,
                                           const DocPrintOptions& options, QString* error) {
  // The options are copied into the data, so later changes to PrintOptions do not change what a
  // prepared printout paints.
  auto data = std::make_shared<DocumentData>();
  data->printout = printout;
  data->options = options;
  DocPrintOptions& o = data->options;
  const DocumentKind kind = kindOf(printout);
  data->doc = document;

  if (printout == Printout::Order && o.Title.isEmpty()) o.Title = OrderScreenOptions(data->doc.Text(QStringLiteral("status"))).Title;
  if (printout == Printout::Offer && o.Title.isEmpty()) o.Title = QStringLiteral("TILBUD");
  if (printout == Printout::PurchaseOrder && o.Title.isEmpty()) o.Title = QStringLiteral("BESTILLING");
  // The endsWith test keeps the suffix from being added twice: "TILBUD" becomes "TILBUD KOSTPRIS"
  // once.
  if ((printout == Printout::Order || printout == Printout::Offer) && o.CostPrices && !o.Title.endsWith(QLatin1String(" KOSTPRIS")))
    o.Title += QStringLiteral(" KOSTPRIS");
  data->title = defaultTitle(printout, data->doc, o);

  // An own order needs both OwnSort and a non-empty list. Orders sort by mark first so each
  // section's lines are adjacent; other printouts sort by date, then mark.
  QStringList orderBy;
  if (o.OwnSort && !o.OwnOrder.isEmpty())
    orderBy = o.OwnOrder;
  else if (printout == Printout::Order)
    orderBy = {QStringLiteral("mark"), QStringLiteral("productcode"), QStringLiteral("producttext")};
  else
    orderBy = {QStringLiteral("date"), QStringLiteral("mark")};
  // On failure the error is whatever ReadLines wrote.
  if (!source.ReadLines(kind, id, orderBy, &data->lines, error)) return nullptr;

  const int companyId = static_cast<int>(data->doc.Integer(QStringLiteral("companyid")));
  // A company id of 0, or one that cannot be read, means no head block is drawn at all.
  data->hasCompany = companyId != 0 && source.ReadCompany(companyId, &data->company);
  if (data->hasCompany && isForeign(data->company)) {
    const int country = static_cast<int>(data->company.Integer(QStringLiteral("country")));
    data->countryName = source.CountryName(country);
    data->countryAlpha2 = source.CountryAlpha2(country);
  }
  const int projectId = static_cast<int>(data->doc.Integer(QStringLiteral("projectid")));
  if (projectId != 0) {
    data->projectNumber = source.ProjectNumber(projectId);
    // The system number is read only when the project number was found.
    const int systemId = static_cast<int>(data->doc.Integer(QStringLiteral("systemid")));
    if (!data->projectNumber.isNull() && systemId != 0) {
      data->systemNumber = source.SubprojectSystemNumber(systemId);
    }
  }
  if (o.ShowDetails)
    for (const Row& l : data->lines) {
      const QString code = l.Text(QStringLiteral("productcode"));
      if (!code.isEmpty() && !data->internalTexts.contains(code)) data->internalTexts.insert(code, source.ProductInternalText(code));
    }
  return data;
}

// The closure owns a shared_ptr to the data, so the data lives as long as the Paint function. Each
// call builds a fresh painter, so repaints start from clean sums.
PreparedPrintout preparedOf(const std::shared_ptr<const DocumentData>& data) {
  PreparedPrintout p;
  const bool reminder = data->printout == Printout::Invoice && data->options.ReminderMode;
  p.JobTitle = DocumentJobTitle(data->printout, data->doc.Text(QStringLiteral("ordernumber")), reminder);
  p.Paint = [data] { DocumentPainter(*data).Paint(); };
  return p;
}

// The one-shot flags are cleared only after a successful read; on failure the shared options stay
// as the dialog left them.
bool prepare(DocumentSource& source, Printout printout, int id, const Row& document, QString* error) {
  const std::shared_ptr<DocumentData> data = readPrintout(source, printout, id, document, PrintOptions(), error);
  if (!data) return false;
  UsePrintout(preparedOf(data));

  // One-shot choices of the dialogs end with the printout they were made for.
  DocPrintOptions& shared = PrintOptions();
  switch (printout) {
    case Printout::Order:
    case Printout::Offer:
      shared.ShowDetails = shared.AlwaysSectionHeading = shared.OwnSort = false;
      break;
    case Printout::PurchaseOrder:
      shared.StripCodePrefix = shared.ShowDetails = false;
      break;
    case Printout::Invoice:
      shared.ReminderMode = shared.ShowDetails = false;
      break;
    default:
      break;
  }
  return true;
}

// Every printout other than Order gets the invoice options, chosen by the document's price lock.
DocPrintOptions screenOptions(Printout printout, const Row& doc) {
  return printout == Printout::Order ? OrderScreenOptions(doc.Text(QStringLiteral("status")))
                                     : InvoiceScreenOptions(doc.Integer(QStringLiteral("pricelock")) == 1);
}

}  // namespace

// The && stops at a failed document read, leaving its error in place.
bool PrepareDocumentPrintout(DocumentSource& source, Printout printout, int id, QString* error) {
  Row doc;
  return source.ReadDocument(kindOf(printout), id, &doc, error) && prepare(source, printout, id, doc, error);
}

bool PrepareScreenPrintout(DocumentSource& source, Printout printout, int id, QString* error) {
  Row doc;
  if (!source.ReadDocument(kindOf(printout), id, &doc, error)) return false;
  // For orders and invoices this replaces the whole shared options, dialog choices included; other
  // printouts keep what the dialogs set.
  if (printout == Printout::Order || printout == Printout::Invoice) PrintOptions() = screenOptions(printout, doc);
  return prepare(source, printout, id, doc, error);
}

bool ReadScreenPrintout(DocumentSource& source, Printout printout, int id, PreparedPrintout* prepared, QString* error) {
  Row doc;
  if (!source.ReadDocument(kindOf(printout), id, &doc, error)) return false;
  // Other printouts get default options here, not the shared ones.
  const DocPrintOptions options =
      printout == Printout::Order || printout == Printout::Invoice ? screenOptions(printout, doc) : DocPrintOptions();
  const std::shared_ptr<DocumentData> data = readPrintout(source, printout, id, doc, options, error);
  if (!data) return false;
  *prepared = preparedOf(data);
  return true;
}

// Setting both fields together makes the next print or preview run this printout under its job
// title.
void UsePrintout(const PreparedPrintout& prepared) {
  PrintEngine& e = Engine();
  e.PrintTitle = prepared.JobTitle;
  e.ReportProc = prepared.Paint;
}

// Counts days from today. For example, 10 days gives "1 til 2 uker" and 35 gives "En måned", while
// a past date or one more than 60 days ahead prints as the date itself.
QString DeliveryTimeText(const QDate& date, bool dayWeekConvert, const QDate& today) {
  const QString asText = date.toString(QStringLiteral("dd.MM.yyyy"));
  if (!dayWeekConvert) return asText;
  const qint64 d = today.daysTo(date);
  if (d == 0) return QStringLiteral("Omgående");
  if (d >= 1 && d <= 6) return QString::number(d) + QStringLiteral(" dager");
  if (d == 7) return QStringLiteral("1 uke");
  if (d >= 8 && d <= 13) return QStringLiteral("1 til 2 uker");
  if (d == 14) return QStringLiteral("2 uker");
  if (d >= 15 && d <= 20) return QStringLiteral("2 til 3 uker");
  if (d == 21) return QStringLiteral("3 uker");
  if (d >= 22 && d <= 27) return QStringLiteral("3 til 4 uker");
  if (d == 28) return QStringLiteral("4 uker");
  if (d >= 29 && d <= 41) return QStringLiteral("En måned");
  if (d == 42) return QStringLiteral("6 uker");
  if (d >= 43 && d <= 60) return QStringLiteral("2 måneder");
  return asText;
}

}  // namespace bedrivo::print
