/*
 * Turns an invoice and its item rows into a UBL e-invoice text in two layouts: the older EHF one
 * (EhfXml) and the Peppol BIS Billing 3 one (Bis3Xml). ReadInvoice fills a Document from the
 * invoice, users, contact, company and items tables and from the company settings, and
 * MissingValues lists what a layout needs but the Document lacks. Both writers send the Document
 * through WrittenLines, which moves signs so that prices are never negative, and they derive the
 * VAT breakdown and the totals from those same lines, so line amounts, subtotals and totals agree.
 * A negative total makes the document a credit note. Writer only counts nesting depth, so each
 * open must be matched by a close of the same tag, in order.
 */
#include "registers/einvoice/einvoice.h"

#include "db/connection.h"
#include "foundation/settings_store.h"
#include "registers/crm/countries.h"
#include "registers/ledger/vat_rates.h"

#include <QMap>
#include <cmath>

namespace bedrivo::einvoice {

namespace {

double Cents(double v) { return std::round(v * 100.0) / 100.0; }

// Keeps only the ASCII digits, so "923 456 789" and "923.456.789" both give "923456789"; a text
// with no digits gives an empty string, which MissingValues reports as missing.
QString Digits(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}

// Text as XML 1.0 takes it: the five special characters as entities, characters XML does
// not allow (control characters, lone surrogates, U+FFFE/U+FFFF) left out.
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    // A valid surrogate pair is copied whole and its low half skipped; without this the
    // isSurrogate test below would drop both halves of every character outside the basic plane.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    // Tab, line feed and carriage return are the only control characters kept, since XML 1.0
    // allows no others.
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)) continue;
    switch (u) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&apos;"); break;
      default: out += c;
    }
  }
  return out;
}

// The documents' layout: one element per line, each level indented by two blanks.
class Writer {
 public:
  // Every piece of output ends up here, so each call writes exactly one line with a trailing
  // newline.
  void raw(const QString& line) { out_ += line + QLatin1Char('\n'); }
  void open(const QString& tag, const QString& attributes = {}) {
    // The indent is taken before depth_ grows, so the opening tag sits at its parent's level and
    // its children one level deeper.
    raw(indent() + QLatin1Char('<') + tag + attributes + QLatin1Char('>'));
    ++depth_;
  }
  void close(const QString& tag) {
    // Depth shrinks before indenting, so the closing tag lines up with its opening tag.
    --depth_;
    raw(indent() + QStringLiteral("</") + tag + QLatin1Char('>'));
  }
  // A simple element; left out when its value is empty.
  void leaf(const QString& tag, const QString& value, const QString& attributes = {}) {
    // The value is trimmed both for the emptiness test and for output, so a value of only blanks
    // writes nothing at all, not even an empty element.
    if (value.trimmed().isEmpty()) return;
    raw(indent() + QLatin1Char('<') + tag + attributes + QLatin1Char('>') + Escaped(value.trimmed()) +
        QStringLiteral("</") + tag + QLatin1Char('>'));
  }
  QString text() const { return out_; }

 private:
  QString indent() const { return QString(depth_ * 2, QLatin1Char(' ')); }
  QString out_;
  int depth_ = 0;
};

// The leading blank lets attributes be joined with plain + and passed straight into open or leaf
// after the tag name.
QString Attr(const QString& name, const QString& value) {
  return QLatin1Char(' ') + name + QStringLiteral("=\"") + Escaped(value) + QLatin1Char('"');
}

QString Date(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// Quantities with up to three decimals, trailing zeros dropped.
QString Quantity(double q) {
  // Trims trailing zeros and then a bare point: 2.5 gives "2.500", then "2.50", "2.5"; 10 gives
  // "10.000" down to "10."; and finally "10". The contains test stops chopping once the point is
  // gone, so whole numbers keep their own zeros.
  QString t = Amount(q, 3);
  while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
  return t;
}

// Prices keep up to four decimals, at least two.
QString Price(double p) {
  // Chops zeros only while more than two decimals remain: 12.5 gives "12.5000", then "12.500",
  // then "12.50", where the point is no longer more than three places from the end and the loop
  // stops.
  QString t = Amount(p, 4);
  while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3) t.chop(1);
  return t;
}

// UN/ECE recommendation 20 for the units the product register uses; pieces otherwise.
QString UnitCode(const QString& unit) {
  // Matches case-insensitively after trimming, so "tim", " T " and "TIM" all give HUR; any unit
  // not listed, including an empty one, becomes EA.
  const QString u = unit.trimmed().toUpper();
  if (u == QLatin1String("TIM") || u == QLatin1String("T")) return QStringLiteral("HUR");
  if (u == QLatin1String("MTR") || u == QLatin1String("M")) return QStringLiteral("MTR");
  if (u == QLatin1String("KG")) return QStringLiteral("KGM");
  if (u == QLatin1String("L") || u == QLatin1String("LTR")) return QStringLiteral("LTR");
  if (u == QLatin1String("M2")) return QStringLiteral("MTK");
  if (u == QLatin1String("M3")) return QStringLiteral("MTQ");
  if (u == QLatin1String("KM")) return QStringLiteral("KMT");
  return QStringLiteral("EA");
}

// A line as the document writes it: credit notes and negative prices turned round, so that
// the price is never negative and the quantity carries the sign.
struct WrittenLine {
  // Points into the Document's own line list, so it is valid only while that Document lives; it
  // stays null for the fixed-price line.
  const Line* line = nullptr;
  QString id, name, code, unit, mark;
  double quantity = 0, price = 0, net = 0, percent = 0;
  int vatCode = 0;
  // The amount by which quantity times price exceeds the line's net amount, both in cents: 2 at
  // 100.00 with a net of 180.00 gives 20.00, a discount; a negative result means a charge.
  double allowance() const { return Cents(Cents(quantity * price) - net); }
};

QList<WrittenLine> WrittenLines(const Document& d) {
  // A credit note is written with positive amounts, so every quantity and amount is multiplied by
  // -1 here: a credit line of -2 at 100 with a sum of -200 becomes 2 at 100 with a net of 200.
  const double sign = d.creditNote() ? -1 : 1;
  QList<WrittenLine> out;
  // A fixed-price invoice is written as one line with quantity 1 for the whole fixed amount, and
  // its item lines are ignored.
  if (d.fixedPrice) {
    WrittenLine w;
    w.id = QStringLiteral("1");
    // An empty fixed-price text falls back to the label "Fast pris", since an item needs a name.
    w.name = d.fixedText.trimmed().isEmpty() ? QStringLiteral("Fast pris") : d.fixedText.trimmed();
    w.quantity = 1;
    w.price = Cents(d.fixedAmount * sign);
    if (w.price < 0) {
      w.price = -w.price;
      w.quantity = -1;
    }
    w.net = Cents(d.fixedAmount * sign);
    w.vatCode = d.vatCode;
    w.percent = ledger::VatRate(d.vatCode);
    w.unit = QStringLiteral("EA");
    out << w;
    return out;
  }
  for (const Line& l : d.lines) {
    WrittenLine w;
    w.line = &l;
    w.id = QString::number(l.id);
    // A line without text takes its product code as the name.
    w.name = l.text.trimmed().isEmpty() ? l.code : l.text;
    w.code = l.code;
    w.mark = l.mark;
    w.quantity = l.quantity * sign;
    w.price = l.price;
    // A negative price moves its sign to the quantity: a discount line of 1 at -50 with a sum of
    // -50 becomes -1 at 50 with a net of -50, so price times quantity still matches the net
    // amount.
    if (w.price < 0) {
      w.price = -w.price;
      w.quantity = -w.quantity;
    }
    w.net = Cents(l.sum * sign);
    w.vatCode = l.vatCode;
    w.percent = ledger::VatRate(l.vatCode);
    // Only the BIS 3 writer uses this code; EhfXml writes its own fixed unit code on every line.
    w.unit = UnitCode(l.unit);
    out << w;
  }
  return out;
}

struct Totals {
  double lines = 0, tax = 0;
  // Adds the line total and the VAT and rounds once more, so the inclusive amount is the exact
  // two-decimal sum of the two rounded parts.
  double inclusive() const { return Cents(lines + tax); }
};

Totals TotalsOf(const Document& d) {
  Totals t;
  // Both sums are rounded at every step, so they match the two-decimal amounts printed for each
  // line and each VAT group.
  for (const WrittenLine& w : WrittenLines(d)) t.lines = Cents(t.lines + w.net);
  // The tax is the sum of the per-group tax, each rounded on its own, not a tax computed from the
  // line total; this keeps TaxTotal equal to the sum of the TaxSubtotal amounts written.
  for (const VatGroup& g : VatBreakdown(d)) t.tax = Cents(t.tax + g.tax);
  return t;
}

// A party with no street address uses its post box as the street.
QString StreetOf(const Party& p) { return p.street.trimmed().isEmpty() ? p.postbox : p.street; }

// "0150 OSLO" (or "N-0150 Oslo") as postal code and town.
void SplitPostalLine(const QString& line, QString* zone, QString* city) {
  // Leaves zone and city unchanged when the line does not start with a postal code followed by a
  // blank, so callers have to start them empty.
  const QString t = line.trimmed();
  const int blank = t.indexOf(QLatin1Char(' '));
  if (blank <= 0) return;
  QString first = t.left(blank);
  // "N-0150 Oslo" loses its "N-" and gives zone "0150" and city "Oslo"; "N- Oslo" leaves an empty
  // first word and is rejected below.
  if (first.startsWith(QLatin1String("N-"), Qt::CaseInsensitive)) first = first.mid(2);
  if (Digits(first) != first || first.isEmpty()) return;
  *zone = first;
  *city = t.mid(blank + 1).trimmed();
}

struct DeliveryPlace {
  QString street, city, zone;
  // A place counts only when a postal code was found; street and city alone are not enough.
  bool valid() const { return !zone.isEmpty(); }
};

DeliveryPlace DeliveryOf(const Document& d) {
  DeliveryPlace p;
  QStringList lines;
  // Blank lines are dropped first, so a trailing empty line in the stored address cannot take the
  // place of the postal line.
  for (const QString& l : d.deliveryAddress)
    if (!l.trimmed().isEmpty()) lines << l.trimmed();
  if (lines.isEmpty()) return p;
  SplitPostalLine(lines.last(), &p.zone, &p.city);
  // Only the line just above the postal line becomes the street: for "Firma AS", "Kaigata 1",
  // "5003 Bergen" the street is "Kaigata 1" and the first line is not used.
  if (p.valid() && lines.size() >= 2) p.street = lines[lines.size() - 2];
  return p;
}

const char* const kInvoiceNs = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
const char* const kCreditNoteNs = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
const char* const kCacNs = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
const char* const kCbcNs = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";

// The default namespace follows the root element, Invoice-2 or CreditNote-2; cac and cbc are the
// same for both.
QString Namespaces(bool credit) {
  return Attr(QStringLiteral("xmlns"), QString::fromLatin1(credit ? kCreditNoteNs : kInvoiceNs)) +
         Attr(QStringLiteral("xmlns:cac"), QString::fromLatin1(kCacNs)) +
         Attr(QStringLiteral("xmlns:cbc"), QString::fromLatin1(kCbcNs));
}

// The EHF layout needs scheme attributes on the category and tax scheme IDs; BIS 3 writes them
// bare.
void TaxCategory(Writer& w, const QString& tag, const QString& category, double percent, bool ehf) {
  w.open(tag);
  w.leaf(QStringLiteral("cbc:ID"), category,
         ehf ? Attr(QStringLiteral("schemeID"), QStringLiteral("UN/ECE 5305")) +
                   Attr(QStringLiteral("schemeAgencyID"), QStringLiteral("6"))
             : QString());
  w.leaf(QStringLiteral("cbc:Percent"), Amount(percent, 2));
  w.open(QStringLiteral("cac:TaxScheme"));
  w.leaf(QStringLiteral("cbc:ID"), QStringLiteral("VAT"),
         ehf ? Attr(QStringLiteral("schemeID"), QStringLiteral("UN/ECE 5153")) +
                   Attr(QStringLiteral("schemeAgencyID"), QStringLiteral("6"))
             : QString());
  w.close(QStringLiteral("cac:TaxScheme"));
  w.close(tag);
}

void Address(Writer& w, const QString& tag, const QString& postbox, const QString& street, const QString& city,
             const QString& zone, const QString& country) {
  // Empty parts are left out by leaf, but the Country element is always opened and closed.
  w.open(tag);
  w.leaf(QStringLiteral("cbc:Postbox"), postbox);
  w.leaf(QStringLiteral("cbc:StreetName"), street);
  w.leaf(QStringLiteral("cbc:CityName"), city);
  w.leaf(QStringLiteral("cbc:PostalZone"), zone);
  w.open(QStringLiteral("cac:Country"));
  w.leaf(QStringLiteral("cbc:IdentificationCode"), country);
  w.close(QStringLiteral("cac:Country"));
  w.close(tag);
}

// An element holding one simple element, left out when the value is empty.
void Wrapped(Writer& w, const QString& outer, const QString& inner, const QString& value,
             const QString& attributes = {}) {
  // The test comes before open, so an empty value leaves out the outer element too, not just the
  // inner one.
  if (value.trimmed().isEmpty()) return;
  w.open(outer);
  w.leaf(inner, value, attributes);
  w.close(outer);
}

void DeliveryBlock(Writer& w, const Document& d) {
  const DeliveryPlace place = DeliveryOf(d);
  // Delivery is written when there is a delivery date or a postal line that parses; with only one
  // of them the other part is left out.
  if (!d.deliveryDate.isValid() && !place.valid()) return;
  w.open(QStringLiteral("cac:Delivery"));
  w.leaf(QStringLiteral("cbc:ActualDeliveryDate"), Date(d.deliveryDate));
  if (place.valid()) {
    w.open(QStringLiteral("cac:DeliveryLocation"));
    // A delivery address is always given the country NO.
    Address(w, QStringLiteral("cac:Address"), {}, place.street, place.city, place.zone, QStringLiteral("NO"));
    w.close(QStringLiteral("cac:DeliveryLocation"));
  }
  w.close(QStringLiteral("cac:Delivery"));
}

// The VAT breakdown and the document totals, computed from the written lines.
void TaxAndTotals(Writer& w, const Document& d, const QString& cur, bool ehf) {
  // Computed from the written lines, so the line totals and tax here follow the same sign changes
  // as the lines written below.
  const Totals totals = TotalsOf(d);
  w.open(QStringLiteral("cac:TaxTotal"));
  w.leaf(QStringLiteral("cbc:TaxAmount"), Amount(totals.tax), cur);
  // The subtotals come in the order VatBreakdown returns them, highest rate first.
  for (const VatGroup& g : VatBreakdown(d)) {
    w.open(QStringLiteral("cac:TaxSubtotal"));
    w.leaf(QStringLiteral("cbc:TaxableAmount"), Amount(g.taxable), cur);
    w.leaf(QStringLiteral("cbc:TaxAmount"), Amount(g.tax), cur);
    TaxCategory(w, QStringLiteral("cac:TaxCategory"), g.category, g.percent, ehf);
    w.close(QStringLiteral("cac:TaxSubtotal"));
  }
  w.close(QStringLiteral("cac:TaxTotal"));
  w.open(QStringLiteral("cac:LegalMonetaryTotal"));
  w.leaf(QStringLiteral("cbc:LineExtensionAmount"), Amount(totals.lines), cur);
  // There are no document-level allowances or charges, so the line total is also the amount
  // without tax.
  w.leaf(QStringLiteral("cbc:TaxExclusiveAmount"), Amount(totals.lines), cur);
  w.leaf(QStringLiteral("cbc:TaxInclusiveAmount"), Amount(totals.inclusive()), cur);
  // Nothing is ever prepaid, so the payable amount is the amount including tax.
  w.leaf(QStringLiteral("cbc:PayableAmount"), Amount(totals.inclusive()), cur);
  w.close(QStringLiteral("cac:LegalMonetaryTotal"));
}

// The end of a line: the item with its tax category, and the price.
void ItemAndPrice(Writer& w, const WrittenLine& l, const QString& cur, bool ehf) {
  w.open(QStringLiteral("cac:Item"));
  w.leaf(QStringLiteral("cbc:Name"), l.name);
  Wrapped(w, QStringLiteral("cac:SellersItemIdentification"), QStringLiteral("cbc:ID"), l.code);
  // The category follows the same rule as VatBreakdown, S above 0 % and Z otherwise, so each
  // line's category matches the subtotal its rate is grouped into.
  TaxCategory(w, QStringLiteral("cac:ClassifiedTaxCategory"), l.percent > 0 ? QStringLiteral("S") : QStringLiteral("Z"),
              l.percent, ehf);
  w.close(QStringLiteral("cac:Item"));
  // Price never returns an empty text, so the price element is always written.
  Wrapped(w, QStringLiteral("cac:Price"), QStringLiteral("cbc:PriceAmount"), Price(l.price), cur);
}

void PaymentMeansBlock(Writer& w, const QString& code, const QDate& due, const QString& paymentId, const QString& account,
                       const QString& accountAttributes) {
  w.open(QStringLiteral("cac:PaymentMeans"));
  w.leaf(QStringLiteral("cbc:PaymentMeansCode"), code);
  // An invalid date writes no due date, which Bis3Xml uses for invoices that state it in the
  // header.
  w.leaf(QStringLiteral("cbc:PaymentDueDate"), Date(due));
  w.leaf(QStringLiteral("cbc:PaymentID"), paymentId);
  // The account is reduced to its digits, so "1234.56.78903" is written as "12345678903"; an
  // account with no digits leaves out the whole account element.
  Wrapped(w, QStringLiteral("cac:PayeeFinancialAccount"), QStringLiteral("cbc:ID"), Digits(account), accountAttributes);
  w.close(QStringLiteral("cac:PaymentMeans"));
}

// The start of a line, up to its order-line reference; returns the line's tag to close.
QString LineStart(Writer& w, const WrittenLine& l, bool credit, const QString& unitCode, const QString& cur) {
  // The caller writes the rest of the line and must close it with the returned tag, because UBL
  // fixes the order of a line's elements.
  const QString tag = credit ? QStringLiteral("cac:CreditNoteLine") : QStringLiteral("cac:InvoiceLine");
  w.open(tag);
  w.leaf(QStringLiteral("cbc:ID"), l.id);
  w.leaf(credit ? QStringLiteral("cbc:CreditedQuantity") : QStringLiteral("cbc:InvoicedQuantity"), Quantity(l.quantity),
         Attr(QStringLiteral("unitCode"), unitCode));
  w.leaf(QStringLiteral("cbc:LineExtensionAmount"), Amount(l.net), cur);
  Wrapped(w, QStringLiteral("cac:OrderLineReference"), QStringLiteral("cbc:LineID"), l.mark);
  return tag;
}

// A party of the Peppol document: identified by its organisation number (scheme 0192); the
// seller also states its VAT number and its entry in the register of business enterprises.
void Bis3Party(Writer& w, const QString& tag, const Party& p, bool seller) {
  // The organisation number is reduced to digits and serves both as the electronic endpoint and as
  // the legal entity ID.
  const QString org = Digits(p.orgNumber);
  const QString orgScheme = Attr(QStringLiteral("schemeID"), QStringLiteral("0192"));
  w.open(tag);
  w.open(QStringLiteral("cac:Party"));
  w.leaf(QStringLiteral("cbc:EndpointID"), org, orgScheme);
  Wrapped(w, QStringLiteral("cac:PartyName"), QStringLiteral("cbc:Name"), p.name);
  Address(w, QStringLiteral("cac:PostalAddress"), {}, StreetOf(p), p.city, p.postalCode, p.country);
  if (seller) {
    // The seller gets two tax schemes: its VAT number built from the organisation number, e.g.
    // "923456789" giving "NO923456789MVA", and the register entry.
    for (const auto& [id, scheme] : {std::pair{QStringLiteral("NO") + org + QStringLiteral("MVA"), QStringLiteral("VAT")},
                                     std::pair{QStringLiteral("Foretaksregisteret"), QStringLiteral("TAX")}}) {
      w.open(QStringLiteral("cac:PartyTaxScheme"));
      w.leaf(QStringLiteral("cbc:CompanyID"), id);
      Wrapped(w, QStringLiteral("cac:TaxScheme"), QStringLiteral("cbc:ID"), scheme);
      w.close(QStringLiteral("cac:PartyTaxScheme"));
    }
  }
  w.open(QStringLiteral("cac:PartyLegalEntity"));
  w.leaf(QStringLiteral("cbc:RegistrationName"), p.name);
  w.leaf(QStringLiteral("cbc:CompanyID"), org, orgScheme);
  w.close(QStringLiteral("cac:PartyLegalEntity"));
  Wrapped(w, QStringLiteral("cac:Contact"), QStringLiteral("cbc:Name"), p.contact);
  w.close(QStringLiteral("cac:Party"));
  w.close(tag);
}

}  // namespace

// A fixed-price invoice is judged by its fixed amount, any other invoice by its total; zero counts
// as an invoice.
bool Document::creditNote() const { return (fixedPrice ? fixedAmount : total) < 0; }

// Returns a point-decimal text with exactly the given number of decimals.
QString Amount(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(value * scale) / scale;
  // A value that rounds to zero is written as 0.0, so -0.001 at two decimals gives "0.00" and not
  // "-0.00".
  QString t = QString::number(r == 0 ? 0.0 : r, 'f', decimals);
  return t;
}

QList<VatGroup> VatBreakdown(const Document& d) {
  // Lines with the same rate share one group; the QMap keeps rates in ascending order, and
  // operator[] creates the group on the first line at a rate.
  QMap<double, VatGroup> byRate;
  for (const WrittenLine& w : WrittenLines(d)) {
    VatGroup& g = byRate[w.percent];
    g.percent = w.percent;
    g.category = w.percent > 0 ? QStringLiteral("S") : QStringLiteral("Z");
    // The taxable amount is rounded at each step, as in TotalsOf, so the groups sum to the line
    // total.
    g.taxable = Cents(g.taxable + w.net);
  }
  QList<VatGroup> out;
  // Highest rate first, as the printed invoice lists them.
  for (auto it = byRate.end(); it != byRate.begin();) {
    --it;
    VatGroup g = it.value();
    // Tax is computed once per group from its rounded taxable amount: two 25 % lines of 100.00 and
    // 60.00 give 160.00 taxable and 40.00 tax.
    g.tax = Cents(g.taxable * g.percent / 100.0);
    out << g;
  }
  return out;
}

bool ReadInvoice(db::Connection& c, qint64 invoiceId, Document* out, QString* error) {
  // Stores the reason only when error is non-null, and always returns false so each failure can be
  // a single return.
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  Document d;
  db::Result r;
  if (!c.queryParams(
          QStringLiteral("SELECT i.ordernumber, i.orderdate, i.paymentdate, i.deliverydate, i.currency, i.subject, "
                         "i.id, i.ordertotal, i.orderVAT, i.pricelock, i.lockedprice, i.pricelocktext, i.vatcode, "
                         "i.deliveryaddress, u.realname, k.realname, c.companyname, c.streetaddress, c.postaladdress, "
                         "c.postalcode, c.city, c.country, c.orgnumber FROM invoice i LEFT JOIN users u ON "
                         "u.id=i.userid LEFT JOIN contact k ON k.id=i.external_contact LEFT JOIN company c ON "
                         "c.id=i.companyid WHERE i.id=?"),
          {invoiceId}, r))
    return fail(c.lastError());
  // No invoice with that id is a failure with its own message, not an empty document.
  if (r.rowCount() == 0) return fail(QStringLiteral("Finner ikke fakturaen (id %1)").arg(invoiceId));
  const auto v = [&](int col) { return r.value(0, col); };
  // The date columns may come back as date-time or as date; both are reduced to the date.
  const auto day = [](const QVariant& x) {
    return x.typeId() == QMetaType::QDateTime ? x.toDateTime().date() : x.toDate();
  };
  d.number = v(0).toString();
  d.issueDate = day(v(1));
  d.dueDate = day(v(2));
  d.deliveryDate = day(v(3));
  // An empty currency becomes NOK, and any other value is trimmed and upper-cased, so " nok" is
  // written as "NOK".
  d.currency = v(4).toString().trimmed().isEmpty() ? QStringLiteral("NOK") : v(4).toString().trimmed().toUpper();
  d.reference = v(5).toString();
  // The payment ID is the invoice's own database id, not its invoice number; only EhfXml uses it.
  d.paymentId = v(6).toLongLong();
  d.total = v(7).toDouble();
  d.vat = v(8).toDouble();
  d.fixedPrice = v(9).toInt() == 1;
  d.fixedAmount = v(10).toDouble();
  d.fixedText = v(11).toString();
  d.vatCode = v(12).toInt();
  // The stored delivery address is split into lines here; DeliveryOf then drops the blank ones and
  // reads the last line as postal code and town.
  d.deliveryAddress = v(13).toString().split(QLatin1Char('\n'));
  d.seller.contact = v(14).toString();
  d.buyer.contact = v(15).toString();
  d.buyer.name = v(16).toString();
  d.buyer.street = v(17).toString();
  d.buyer.postbox = v(18).toString();
  d.buyer.postalCode = v(19).toString();
  d.buyer.city = v(20).toString();
  // A null country counts as 47, and 47 or 0 leaves the buyer's country as it was; other codes are
  // looked up, and a code that is not found or has no two-letter code also leaves it unchanged.
  const int country = v(21).isNull() ? 47 : v(21).toInt();
  if (country != 0 && country != 47) {
    const std::optional<crm::CountryInfo> info = crm::FindCountryByCode(crm::CountryCodeText(QString::number(country)));
    if (info && !info->alpha2.isEmpty()) d.buyer.country = info->alpha2.toUpper();
  }
  d.buyer.orgNumber = v(22).toString();

  // The seller comes from the company settings, not from the invoice, so changed settings also
  // change documents made again for old invoices.
  d.seller.name = SettingText(QStringLiteral("Firma_Navn"));
  d.seller.postbox = SettingText(QStringLiteral("Firma_PostAdresse"));
  d.seller.street = SettingText(QStringLiteral("Firma_GateAdresse"));
  d.seller.city = SettingText(QStringLiteral("Firma_PostSted"));
  d.seller.postalCode = SettingText(QStringLiteral("Firma_PostNr"));
  d.seller.orgNumber = SettingText(QStringLiteral("Firma_OrgNr"));
  d.account = SettingText(QStringLiteral("Firma_KontoNr"));

  // The first result is reused; lines are ordered by mark and then id, so lines with the same mark
  // stay together.
  if (!c.queryParams(QStringLiteral("SELECT id, itemcount, sum, mark, price, VATcode, producttext, productcode, piece "
                                    "FROM items WHERE invoiceid=? ORDER BY mark, id"),
                     {invoiceId}, r))
    return fail(c.lastError());
  for (int row = 0; row < r.rowCount(); ++row) {
    Line l;
    l.id = r.value(row, 0).toLongLong();
    l.quantity = r.value(row, 1).toDouble();
    l.sum = r.value(row, 2).toDouble();
    l.mark = r.value(row, 3).toString();
    l.price = r.value(row, 4).toDouble();
    l.vatCode = r.value(row, 5).toInt();
    l.text = r.value(row, 6).toString();
    l.code = r.value(row, 7).toString();
    l.unit = r.value(row, 8).toString();
    d.lines << l;
  }
  *out = d;
  return true;
}

// Returns labels for the user, one for each missing value; an empty list means the document can be
// written in the chosen layout.
QStringList MissingValues(const Document& d, bool bis3) {
  QStringList missing;
  const auto need = [&](bool ok, const char* what) {
    if (!ok) missing << QString::fromUtf8(what);
  };
  need(!d.number.trimmed().isEmpty(), "Fakturanummer");
  need(d.issueDate.isValid(), "Fakturadato");
  need(!d.seller.name.trimmed().isEmpty(), "Firmaets navn (Firma_Navn)");
  // Both organisation numbers must have exactly nine digits once all other characters are removed;
  // "923 456 789" passes and "92345678" fails.
  need(Digits(d.seller.orgNumber).size() == 9, "Firmaets org.nr. (Firma_OrgNr, 9 siffer)");
  need(!Digits(d.account).isEmpty(), "Firmaets kontonummer (Firma_KontoNr)");
  need(!d.buyer.name.trimmed().isEmpty(), "Kundens navn");
  need(Digits(d.buyer.orgNumber).size() == 9, "Kundens org.nr. (9 siffer)");
  // BIS 3 also needs postal code and town for both parties; EHF does not ask for them.
  if (bis3) {
    need(!d.seller.city.trimmed().isEmpty() && !d.seller.postalCode.trimmed().isEmpty(),
         "Firmaets postnummer og poststed (Firma_PostNr, Firma_PostSted)");
    need(!d.buyer.city.trimmed().isEmpty() && !d.buyer.postalCode.trimmed().isEmpty(), "Kundens postnummer og poststed");
  }
  // A fixed-price invoice needs no item lines, since WrittenLines makes its single line from the
  // fixed amount.
  need(d.fixedPrice || !d.lines.isEmpty(), "Varelinjer");
  return missing;
}

QString EhfXml(const Document& d) {
  const bool credit = d.creditNote();
  const QString root = credit ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
  // The currency is given as an attribute on every amount, taken from the document's currency
  // code.
  const QString cur = Attr(QStringLiteral("currencyID"), d.currency);
  Writer w;
  w.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  w.raw(QStringLiteral("<?xml-stylesheet type='text/xsl' href='EHF-faktura_små.xslt'?>"));
  w.raw(QStringLiteral("<!-- Generated by Bedrivo 6 (https://bedrivo.no) -->"));
  w.open(root, Namespaces(credit) +
                   Attr(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")) +
                   Attr(QStringLiteral("xmlns:ext"),
                        QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2")) +
                   Attr(QStringLiteral("xsi:schemaLocation"),
                        credit ? QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2 "
                                                "UBL-CreditNote-2.0.xsd")
                               : QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2 "
                                                "UBL-Invoice-2.0.xsd")));
  // The EHF header names UBL 2.0 and its fixed customization and profile IDs.
  w.leaf(QStringLiteral("cbc:UBLVersionID"), QStringLiteral("2.0"));
  w.leaf(QStringLiteral("cbc:CustomizationID"), QStringLiteral("urn:www.cenbii.eu:transaction:biicoretrdm010:ver1.0"));
  w.leaf(QStringLiteral("cbc:ProfileID"), QStringLiteral("urn:www.cenbii.eu:profile:bii05:ver1.0"));
  w.leaf(QStringLiteral("cbc:ID"), d.number);
  w.leaf(QStringLiteral("cbc:IssueDate"), Date(d.issueDate));
  w.leaf(QStringLiteral("cbc:DocumentCurrencyCode"), d.currency);
  Wrapped(w, QStringLiteral("cac:OrderReference"), QStringLiteral("cbc:ID"), d.reference);
  // The seller.
  w.open(QStringLiteral("cac:AccountingSupplierParty"));
  w.open(QStringLiteral("cac:Party"));
  w.open(QStringLiteral("cac:PartyName"));
  w.leaf(QStringLiteral("cbc:Name"), d.seller.name);
  w.close(QStringLiteral("cac:PartyName"));
  Address(w, QStringLiteral("cac:PostalAddress"), d.seller.postbox, d.seller.street, d.seller.city,
          d.seller.postalCode, d.seller.country);
  w.open(QStringLiteral("cac:PartyTaxScheme"));
  // In this layout the seller's tax ID is written as stored, while its legal entity ID below is
  // reduced to digits.
  w.leaf(QStringLiteral("cbc:CompanyID"), d.seller.orgNumber);
  w.open(QStringLiteral("cac:TaxScheme"));
  w.leaf(QStringLiteral("cbc:ID"), QStringLiteral("VAT"),
         Attr(QStringLiteral("schemeID"), QStringLiteral("UN/ECE 5153")) +
             Attr(QStringLiteral("schemeAgencyID"), QStringLiteral("6")));
  w.close(QStringLiteral("cac:TaxScheme"));
  w.close(QStringLiteral("cac:PartyTaxScheme"));
  w.open(QStringLiteral("cac:PartyLegalEntity"));
  w.leaf(QStringLiteral("cbc:CompanyID"), Digits(d.seller.orgNumber));
  w.close(QStringLiteral("cac:PartyLegalEntity"));
  Wrapped(w, QStringLiteral("cac:Contact"), QStringLiteral("cbc:ID"), d.seller.contact);
  w.close(QStringLiteral("cac:Party"));
  w.close(QStringLiteral("cac:AccountingSupplierParty"));
  // The customer: its organisation number identifies it.
  w.open(QStringLiteral("cac:AccountingCustomerParty"));
  w.open(QStringLiteral("cac:Party"));
  w.open(QStringLiteral("cac:PartyIdentification"));
  w.leaf(QStringLiteral("cbc:ID"), Digits(d.buyer.orgNumber));
  w.close(QStringLiteral("cac:PartyIdentification"));
  w.open(QStringLiteral("cac:PartyName"));
  w.leaf(QStringLiteral("cbc:Name"), d.buyer.name);
  w.close(QStringLiteral("cac:PartyName"));
  Address(w, QStringLiteral("cac:PostalAddress"), {}, StreetOf(d.buyer), d.buyer.city, d.buyer.postalCode,
          d.buyer.country);
  w.open(QStringLiteral("cac:PartyLegalEntity"));
  w.leaf(QStringLiteral("cbc:CompanyID"), Digits(d.buyer.orgNumber));
  w.close(QStringLiteral("cac:PartyLegalEntity"));
  Wrapped(w, QStringLiteral("cac:Contact"), QStringLiteral("cbc:ID"), d.buyer.contact);
  w.close(QStringLiteral("cac:Party"));
  w.close(QStringLiteral("cac:AccountingCustomerParty"));
  // A credit note of this version has no delivery and no payment means.
  if (!credit) DeliveryBlock(w, d);
  // The payment ID is the invoice's database id and the account is marked as a BBAN.
  if (!credit)
    PaymentMeansBlock(w, QStringLiteral("31"), d.dueDate, QString::number(d.paymentId), d.account,
                      Attr(QStringLiteral("schemeID"), QStringLiteral("BBAN")));
  TaxAndTotals(w, d, cur, true);
  for (const WrittenLine& l : WrittenLines(d)) {
    // Every EHF line gets the unit code NMP, whatever unit the product uses.
    const QString lineTag = LineStart(w, l, credit, QStringLiteral("NMP"), cur);
    w.open(QStringLiteral("cac:TaxTotal"));
    // Each line's tax is computed from its own net amount; it is not summed into the totals, which
    // come from the VAT groups.
    w.leaf(QStringLiteral("cbc:TaxAmount"), Amount(l.net * l.percent / 100.0), cur);
    w.close(QStringLiteral("cac:TaxTotal"));
    ItemAndPrice(w, l, cur, true);
    w.close(lineTag);
  }
  w.close(root);
  return w.text();
}

QString Bis3Xml(const Document& d) {
  const bool credit = d.creditNote();
  const QString root = credit ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
  const QString cur = Attr(QStringLiteral("currencyID"), d.currency);
  Writer w;
  w.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  w.open(root, Namespaces(credit));
  w.leaf(QStringLiteral("cbc:CustomizationID"),
         QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"));
  w.leaf(QStringLiteral("cbc:ProfileID"), QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
  w.leaf(QStringLiteral("cbc:ID"), d.number);
  w.leaf(QStringLiteral("cbc:IssueDate"), Date(d.issueDate));
  // An invoice states its due date in the header; a credit note leaves it out here and gives it in
  // its payment means.
  if (!credit) w.leaf(QStringLiteral("cbc:DueDate"), Date(d.dueDate));
  // The type code follows the root element: 381 for a credit note, 380 for an invoice.
  w.leaf(credit ? QStringLiteral("cbc:CreditNoteTypeCode") : QStringLiteral("cbc:InvoiceTypeCode"),
         credit ? QStringLiteral("381") : QStringLiteral("380"));
  w.leaf(QStringLiteral("cbc:DocumentCurrencyCode"), d.currency);
  // The buyer's reference: "Deres ref.", else the contact, else the invoice number.
  const QString reference = !d.reference.trimmed().isEmpty()   ? d.reference
                            : !d.buyer.contact.trimmed().isEmpty() ? d.buyer.contact
                                                                   : d.number;
  w.leaf(QStringLiteral("cbc:BuyerReference"), reference);

  // Both parties are written by the same helper; only the seller gets the tax scheme entries.
  Bis3Party(w, QStringLiteral("cac:AccountingSupplierParty"), d.seller, true);
  Bis3Party(w, QStringLiteral("cac:AccountingCustomerParty"), d.buyer, false);

  DeliveryBlock(w, d);
  // An invoice states its due date in the header; a credit note here.
  PaymentMeansBlock(w, QStringLiteral("30"), credit ? d.dueDate : QDate(), d.number, d.account, {});

  TaxAndTotals(w, d, cur, false);

  for (const WrittenLine& l : WrittenLines(d)) {
    // BIS 3 lines carry the unit code derived from the product's unit.
    const QString lineTag = LineStart(w, l, credit, l.unit, cur);
    // The discount: what the quantity at the price comes to above the line's amount.
    const double allowance = l.allowance();
    // A line whose amount equals quantity times price gets no allowance element; a positive
    // difference is written as a discount and a negative one as a charge, with its absolute value
    // as the amount.
    if (allowance != 0) {
      w.open(QStringLiteral("cac:AllowanceCharge"));
      w.leaf(QStringLiteral("cbc:ChargeIndicator"), allowance > 0 ? QStringLiteral("false") : QStringLiteral("true"));
      w.leaf(QStringLiteral("cbc:AllowanceChargeReasonCode"), allowance > 0 ? QStringLiteral("95") : QStringLiteral("ZZZ"));
      w.leaf(QStringLiteral("cbc:AllowanceChargeReason"), allowance > 0 ? QStringLiteral("Rabatt") : QStringLiteral("Tillegg"));
      w.leaf(QStringLiteral("cbc:Amount"), Amount(std::abs(allowance)), cur);
      w.close(QStringLiteral("cac:AllowanceCharge"));
    }
    ItemAndPrice(w, l, cur, false);
    w.close(lineTag);
  }
  w.close(root);
  return w.text();
}

}  // namespace bedrivo::einvoice
