// Offers, orders, invoices and purchase orders with their lines in `items`; the hours
// registered on orders; the stock columns and ledger postings the documents cause.
#include "demo/demo_state.h"
#include "demo/norwegian_words.h"
#include "demo/product_catalogue.h"
#include "registers/ledger/vat_rates.h"
#include "registers/sales/status_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bedrivo::demo {

namespace {

struct Choice {
  const char* value;
  int weight;
};

// Picks a value with probability weight / total: with weights 45, 35, 20, a draw of 50 passes the
// first (50 - 45 = 5) and lands in the second. It uses one below() call whatever the list.
const char* choose(DemoRandom& r, std::initializer_list<Choice> choices) {
  int total = 0;
  for (const Choice& c : choices) total += c.weight;
  int pick = r.below(total);
  for (const Choice& c : choices) {
    if (pick < c.weight) return c.value;
    pick -= c.weight;
  }
  return choices.begin()->value;
}

// Statuses are compared by text, so a sales:: constant matches an equal literal.
bool is(const char* status, const char* text) { return std::strcmp(status, text) == 0; }

// Orders whose goods have left the store: everything delivered and booked.
bool orderClosed(const char* s) {
  return is(s, sales::kOrderInvoiced) || is(s, sales::kOrderFinished) || is(s, sales::kOrderCash) ||
         is(s, sales::kOrderBalance) || is(s, sales::kOrderCredit);
}
// Orders that still count in the products' "I ordre".
bool orderOpen(const char* s) {
  return is(s, sales::kOrderNew) || is(s, sales::kOrderInProgress) || is(s, sales::kOrderPostponed) ||
         is(s, sales::kOrderWaitingForOthers) || is(s, sales::kOrderWaitingForInspection);
}
// A subset of orderOpen without New and Postponed; only these orders draw partial deliveries in
// WriteDocumentLines.
bool orderUnderWay(const char* s) {
  return is(s, sales::kOrderInProgress) || is(s, sales::kOrderWaitingForOthers) ||
         is(s, sales::kOrderWaitingForInspection);
}
// Purchase statuses with every line received; "Delvis mottatt" gets partial receipts in
// WriteDocumentLines, and statuses in neither list move no stock.
bool poReceived(const char* s) { return is(s, "Alt mottatt") || is(s, "Faktura inn") || is(s, "Betalt"); }
bool poOutstanding(const char* s) { return is(s, "Bestilt") || is(s, "Ordrebekreftet") || is(s, "Delvis mottatt"); }

const char* const kGeneralSubjects[] = {
    "Varer iht. bestilling", "Levering av materialer", "Service og reparasjon", "Montering",
    "Utskifting av varmtvannsbereder", "Elektrisk feilsøking", "Nytt sikringsskap", "Oppgradering av bad",
    "Levering til byggeplass", "Reparasjon av lekkasje", "Installasjon av varmepumpe", "Kontroll av anlegg",
    "Materialer til tilbygg", "Nye stikkontakter og lys", "Utskifting av vinduer"};
const char* const kWorkTasks[] = {"Montering", "Kabling", "Rørlegging", "Feilsøking", "Service", "Befaring",
                                  "Innregulering", "Opprydding", "Sluttkontroll", "Demontering"};
const char* const kNotes[] = {"Kunden ønsker levering før kl. 12.", "Ring kunden før levering.",
                              "Nøkkel hentes hos vaktmester.", "Faktureres etter medgått tid.",
                              "Husk samsvarserklæring.", "Levering til byggeplass, ring bas på stedet."};

// A line before pricing: product indexes st.products, qty is negative on credit documents, mark is
// the section mark, and date is the line's own date.
struct Line {
  int product;
  double qty;
  double discount;
  QString mark;
  QString text;  // overrides the product's text (work lines)
  QDate date;
};

// Amounts by unit: STK is 1 plus skewedBelow(12), MTR 5..200 in fives, KM 10..200 in tens, TIM
// 1..15.5 in half hours, RUL 1..4, and anything else 1..6. Purchases are multiplied by r.range(3,
// 10). Example: a MTR draw of 3 gives 20 metres.
double quantity(DemoRandom& r, const QString& unit, bool purchase) {
  double q;
  if (unit == QLatin1String("STK")) q = 1 + r.skewedBelow(12);
  else if (unit == QLatin1String("MTR")) q = 5.0 * (1 + r.below(40));
  else if (unit == QLatin1String("KM")) q = 10.0 * (1 + r.below(20));
  else if (unit == QLatin1String("TIM")) q = 0.5 * (2 + r.below(30));
  else if (unit == QLatin1String("RUL")) q = 1 + r.below(4);
  else q = 1 + r.below(6);
  return purchase ? q * r.range(3, 10) : q;
}

// The lines of a document, drawn from its seed: an order made from an offer draws the same.
std::vector<Line> documentLines(const DemoState& st, const Doc& d) {
  // Lines are drawn only from d.seed, so calling this twice for the same document gives the same
  // products and quantities; an order made from an offer relies on this.
  DemoRandom r(d.seed);
  std::vector<Line> lines;
  const int n = std::max(1, d.lineCount);
  if (d.kind == DocKind::PurchaseOrder) {
    const std::vector<int>& own = st.productsByVendor[d.company];
    for (int k = 0; k < n; ++k) {
      // Purchase lines come from the supplier's own products, or from any regular product when it
      // has none; they carry no discount or mark.
      const int p = own.empty() ? r.skewedBelow(st.regularProducts) : own[r.below(static_cast<int>(own.size()))];
      lines.push_back({p, quantity(r, st.products[p].unit, true), 0, QString(), QString(), d.date});
    }
    return lines;
  }
  QStringList marks;
  if (d.sections) {
    // One to three consecutive section marks are chosen, and the lines are spread over them in
    // order.
    const int count = 1 + r.below(3);
    const int start = r.below(SectionMarks().count);
    for (int k = 0; k < count; ++k) marks << SectionMarks().at(start + k);
    // The rigging line comes on top of the n drawn lines, so a sectioned document may hold n + 1
    // lines.
    if (r.chance(0.3)) {
      // Site costs first, as estimators put them.
      lines.push_back({st.regularProducts + kServiceRigg, 1, 0, SectionMarks().at(0), QString(), d.date});
    }
  }
  for (int k = 0; k < n; ++k) {
    const int p = r.skewedBelow(st.regularProducts);
    double qty = quantity(r, st.products[p].unit, false);
    if (d.credit) qty = -qty;
    static const double extra[] = {5, 10};
    // A company discount applies to every line; otherwise about one line in twenty gets 5 or 10 %.
    const double disc = d.discount > 0 ? d.discount : (r.chance(0.05) ? r.pick(extra) : 0.0);
    // marks[k * size / n] spreads the lines evenly: five lines over two marks give 0, 0, 0, 1, 1.
    lines.push_back({p, qty, disc, marks.isEmpty() ? QString() : marks[k * marks.size() / n], QString(), d.date});
  }
  return lines;
}

int pickContact(DemoRandom& r, const Company& co) {
  // The first contact id plus an offset below the company's count; 0 when the company has no
  // contacts.
  return co.contactCount > 0 ? co.firstContact + r.below(co.contactCount) : 0;
}

}  // namespace

// Plans every offer, order, invoice and purchase order in memory (dates, companies, statuses and
// seeds), sorts each list by date and gives ids from 1 and numbers from 5001, 10001, 30001 and
// 7001. sourceOffer, order and invoice hold indexes into the sorted lists, so each list is sorted
// before another one stores indexes into it.
void PlanDocuments(DemoState& st) {
  DemoRandom r = st.random.fork(6);
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  std::vector<int> sellers = st.staffWithRole(Staff::Sales);
  // The seller list is not deduplicated, so an id found under more than one role is drawn more
  // often.
  for (int id : st.staffWithRole(Staff::ProjectLead)) sellers.push_back(id);
  for (int id : st.staffWithRole(Staff::Leader)) sellers.push_back(id);
  std::vector<int> buyers = st.staffWithRole(Staff::Purchasing);
  if (buyers.empty()) buyers = st.staffWithRole(Staff::Leader);
  static const char* const transports[] = {"Bil", "Henting", "Bring", "PostNord", "Schenker", "Egen bil"};

  // Three documents in ten belong to a random project: they take its company, contact, name and
  // people and are split into sections. The rest go to a customer drawn by skewedBelow. The
  // company then gives the VAT code, discount and payment terms.
  const auto forCustomer = [&](Doc& d, const QDate& date) {
    d.date = date;
    if (!st.projects.empty() && r.chance(0.3)) {
      const Project& p = st.projects[r.below(static_cast<int>(st.projects.size()))];
      d.project = p.id;
      d.company = p.company;
      d.contact = p.contact;
      if (p.subCount > 0 && r.chance(0.7)) d.subproject = p.firstSub + r.below(p.subCount);
      d.subject = p.name;
      d.sections = true;
      d.persons = p.persons;
    } else {
      d.company = st.customers[r.skewedBelow(static_cast<int>(st.customers.size()))];
      d.contact = pickContact(r, st.company(d.company));
      d.subject = QString::fromUtf8(r.pick(kGeneralSubjects));
    }
    const Company& co = st.company(d.company);
    d.userid = r.pick(sellers);
    d.department = st.staffById(d.userid).department;
    d.vatcode = co.vatcode;
    d.discount = co.discount;
    d.payment = co.payment;
    // The seed is drawn last; documentLines later draws the lines from it.
    d.seed = r.next();
  };
  const auto byDate = [](const Doc& a, const Doc& b) { return a.date < b.date; };

  // Offers; accepted ones become orders with copies of their lines.
  for (int i = 0; i < st.sizes.offers; ++i) {
    Doc d{DocKind::Offer};
    forCustomer(d, st.workday(r, first, st.today));
    // 1 + below(2k - 1) gives 1..2k-1 lines, k on average: offerLines 6 gives 1..11.
    d.lineCount = 1 + r.below(2 * st.sizes.offerLines - 1);
    d.deliveryDate = d.date.addDays(r.range(14, 60));
    const qint64 age = d.date.daysTo(st.today);
    if (age > 45) d.status = choose(r, {{"Tilsagn", 45}, {"Avslått", 35}, {"Utsendt", 20}});
    else if (age > 10) d.status = choose(r, {{"Utsendt", 60}, {"Tilsagn", 25}, {"Avslått", 10}, {"Ikke utsendt", 5}});
    else d.status = choose(r, {{"Ikke utsendt", 45}, {"Utsendt", 55}});
    st.offers.push_back(d);
  }
  std::stable_sort(st.offers.begin(), st.offers.end(), byDate);
  for (size_t i = 0; i < st.offers.size(); ++i) {
    st.offers[i].id = static_cast<int>(i) + 1;
    st.offers[i].number = 5000 + st.offers[i].id;
  }

  // Accepted offers, in date order, become orders until half the order target is met; each copy
  // keeps the offer's seed and lineCount and points back to it through sourceOffer.
  for (size_t i = 0; i < st.offers.size() && static_cast<int>(st.orders.size()) < st.sizes.orders / 2; ++i) {
    const Doc& offer = st.offers[i];
    if (!is(offer.status, "Tilsagn")) continue;
    Doc d = offer;
    d.kind = DocKind::Order;
    d.sourceOffer = static_cast<int>(i);
    // The order is dated one to fourteen days after the offer, but not after today.
    d.date = st.workday(r, offer.date.addDays(1), std::min(offer.date.addDays(14), st.today));
    st.orders.push_back(d);
  }
  while (static_cast<int>(st.orders.size()) < st.sizes.orders) {
    Doc d{DocKind::Order};
    forCustomer(d, st.workday(r, first, st.today));
    d.lineCount = 1 + r.below(2 * st.sizes.orderLines - 1);
    st.orders.push_back(d);
  }
  for (Doc& d : st.orders) {
    d.deliveryDate = d.date.addDays(r.range(2, 30));
    d.startDate = d.date.addDays(r.range(0, 7));
    d.transport = r.chance(0.6) ? QString::fromUtf8(r.pick(transports)) : QString();
    d.deliveryCondition = r.chance(0.15) ? QString::fromUtf8(r.chance(0.5) ? "EXW" : "DAP") : QString();
    if (r.chance(0.3))
      d.customerOrder = r.chance(0.5) ? QStringLiteral("Innkjøpsordre %1").arg(r.range(1000, 99999))
                                      : QStringLiteral("Ref. ") + FemaleFirstNames().pick(r);
    if (r.chance(0.1)) d.note = QString::fromUtf8(r.pick(kNotes));
    const qint64 age = d.date.daysTo(st.today);
    if (age <= 7)
      d.status = choose(r, {{sales::kOrderNew, 55},
                            {sales::kOrderInProgress, 35},
                            {sales::kOrderWaitingForOthers, 6},
                            {sales::kOrderWaitingForInspection, 4}});
    else if (age <= 45)
      d.status = choose(r, {{sales::kOrderInvoiced, 45},
                            {sales::kOrderInProgress, 20},
                            {sales::kOrderFinished, 8},
                            {sales::kOrderWaitingForOthers, 8},
                            {sales::kOrderWaitingForInspection, 6},
                            {sales::kOrderPostponed, 5},
                            {sales::kOrderNew, 3},
                            {sales::kOrderCash, 3},
                            {sales::kOrderCredit, 2}});
    else
      d.status = choose(r, {{sales::kOrderInvoiced, 80},
                            {sales::kOrderFinished, 8},
                            {sales::kOrderCash, 4},
                            {sales::kOrderCredit, 2},
                            {sales::kOrderBalance, 1},
                            {sales::kOrderPostponed, 2},
                            {sales::kOrderInProgress, 3}});
    // Only fresh orders stay credit orders: one made from an offer is set to invoiced, since its
    // lines are redrawn from the offer, which is never a credit. Credit orders get negative lines
    // and no sections.
    if (is(d.status, sales::kOrderCredit)) {
      if (d.sourceOffer >= 0) {
        d.status = sales::kOrderInvoiced;
      } else {
        d.credit = true;
        d.sections = false;
        d.subject = (QStringLiteral("Retur: ") + d.subject).left(128);
      }
    }
    // Cash orders always carry the payment term "Kontant".
    if (is(d.status, sales::kOrderCash)) d.payment = QStringLiteral("Kontant");
  }
  std::stable_sort(st.orders.begin(), st.orders.end(), byDate);
  for (size_t i = 0; i < st.orders.size(); ++i) {
    st.orders[i].id = static_cast<int>(i) + 1;
    st.orders[i].number = 10000 + st.orders[i].id;
  }

  // Invoices: every order set to "Faktura" has one that shares its lines; the rest are
  // written directly, a few of them credit notes.
  for (size_t i = 0; i < st.orders.size(); ++i) {
    const Doc& o = st.orders[i];
    if (!is(o.status, sales::kOrderInvoiced)) continue;
    Doc d = o;
    d.kind = DocKind::Invoice;
    d.order = static_cast<int>(i);
    d.sourceOffer = -1;
    // The invoice is dated at delivery, but not before the order and not after today.
    d.date = std::max(o.date, std::min(o.deliveryDate, st.today));
    st.invoices.push_back(d);
  }
  for (int i = 0; i < st.sizes.directInvoices; ++i) {
    Doc d{DocKind::Invoice};
    forCustomer(d, st.workday(r, first, st.today));
    d.lineCount = 1 + r.below(2 * st.sizes.invoiceLines - 1);
    d.deliveryDate = d.date;
    if (r.chance(0.04)) {
      d.credit = true;
      d.sections = false;
      d.subject = QStringLiteral("Kreditnota, retur av varer");
    }
    st.invoices.push_back(d);
  }
  std::stable_sort(st.invoices.begin(), st.invoices.end(), byDate);
  for (size_t i = 0; i < st.invoices.size(); ++i) {
    Doc& d = st.invoices[i];
    d.id = static_cast<int>(i) + 1;
    d.number = 30000 + d.id;
    // Invoices are sorted before each order learns its invoice's index, so orders[].invoice points
    // into the final list.
    if (d.order >= 0) st.orders[d.order].invoice = static_cast<int>(i);
    d.dueDate = DueDate(d.date, d.payment);
    // Age decides the status: two days or less is new, not yet due is approved or paid, and up to
    // 60 days past due is mostly paid.
    const qint64 age = d.date.daysTo(st.today);
    if (d.credit) {
      d.status = sales::kInvoiceCreditNote;
      // Credit notes count as settled after two days; payd is what the approval posting checks for
      // them.
      d.payd = age > 2;
    } else if (age <= 2) {
      d.status = sales::kInvoiceNew;
    } else if (d.dueDate >= st.today) {
      d.status = choose(r, {{sales::kInvoiceApproved, 75}, {sales::kInvoicePaid, 25}});
    } else if (d.dueDate.daysTo(st.today) <= 60) {
      d.status = choose(r, {{sales::kInvoicePaid, 80}, {sales::kInvoiceReminded, 8}, {sales::kInvoiceOverdue, 6}, {sales::kInvoiceApproved, 6}});
    } else {
      // Old debts are settled, with a few left for the debt collector.
      d.status = choose(r, {{sales::kInvoicePaid, 98}, {sales::kInvoiceReminded, 1}, {sales::kInvoiceOverdue, 1}});
    }
    if (is(d.status, sales::kInvoicePaid)) {
      const QDate last = std::min(st.today, d.dueDate.addDays(20));
      // Paid 1 to N days after the invoice, N being the days to the earlier of today and due + 20,
      // and at least 1: due in 14 days with today far off gives 1..34.
      d.paidDate = d.date.addDays(1 + r.below(static_cast<int>(std::max<qint64>(1, d.date.daysTo(last)))));
      d.payd = true;
    } else if (is(d.status, sales::kInvoiceReminded)) {
      // The first reminder falls 14 days after the due date, or today if that is sooner; a second
      // one at 28 days comes half the time once that day is past.
      d.reminder1 = std::min(st.today, d.dueDate.addDays(14));
      if (d.dueDate.addDays(28) <= st.today && r.chance(0.5)) d.reminder2 = d.dueDate.addDays(28);
    }
  }

  // Purchase orders to the suppliers; some are bought for a customer's order.
  for (int i = 0; i < st.sizes.purchaseOrders && !st.suppliers.empty(); ++i) {
    Doc d{DocKind::PurchaseOrder};
    d.date = st.workday(r, first, st.today);
    d.company = st.suppliers[r.skewedBelow(static_cast<int>(st.suppliers.size()))];
    const Company& co = st.company(d.company);
    d.contact = co.firstContact;
    d.userid = r.pick(buyers);
    d.department = st.staffById(d.userid).department;
    d.subject = QStringLiteral("Lagerpåfylling ") +
                QString::fromUtf8(ProductGroups()[std::max(0, co.supplierGroup)].name).toLower();
    d.payment = QStringLiteral("30 dager");
    d.deliveryDate = d.date.addDays(r.range(3, 21));
    d.lineCount = 1 + r.below(2 * st.sizes.poLines - 1);
    d.seed = r.next();
    if (!st.orders.empty() && r.chance(0.2)) {
      // An order of the last three weeks that the goods are for.
      const auto from = std::lower_bound(st.orders.begin(), st.orders.end(), d.date.addDays(-20),
                                         [](const Doc& o, const QDate& x) { return o.date < x; });
      const auto to = std::upper_bound(st.orders.begin(), st.orders.end(), d.date,
                                       [](const QDate& x, const Doc& o) { return x < o.date; });
      if (to > from) {
        // A random order in [from, to); an empty range leaves the purchase order unlinked.
        d.order = static_cast<int>(from - st.orders.begin()) + r.below(static_cast<int>(to - from));
        const Doc& o = st.orders[d.order];
        d.subject = QStringLiteral("Varer til ordre %1").arg(o.number);
        d.project = o.project;
        d.subproject = o.subproject;
      }
    }
    const qint64 age = d.date.daysTo(st.today);
    if (age <= 5) d.status = choose(r, {{"Ikke bestilt", 30}, {"Prisforespørsel", 15}, {"Bestilt", 55}});
    else if (age <= 30)
      d.status = choose(r, {{"Bestilt", 25},
                            {"Ordrebekreftet", 25},
                            {"Delvis mottatt", 15},
                            {"Alt mottatt", 25},
                            {"Faktura inn", 10}});
    else
      d.status = choose(r, {{"Betalt", 55},
                            {"Faktura inn", 15},
                            {"Alt mottatt", 22},
                            {"Kansellert", 5},
                            {"Delvis mottatt", 3}});
    st.purchaseOrders.push_back(d);
  }
  // Sorting after linking keeps d.order valid, since it indexes st.orders, not this list.
  std::stable_sort(st.purchaseOrders.begin(), st.purchaseOrders.end(), byDate);
  for (size_t i = 0; i < st.purchaseOrders.size(); ++i) {
    st.purchaseOrders[i].id = static_cast<int>(i) + 1;
    st.purchaseOrders[i].number = 7000 + st.purchaseOrders[i].id;
  }
}

namespace {

// Hours on an order: registrations by the technicians, turned into work lines once the
// order is finished.
void orderHours(DemoState& st, const Doc& o, DemoRandom& r, std::vector<Line>& lines) {
  // Credit orders and orders not started by today get no hours; the others get them with chance
  // 0.7 when sectioned and 0.3 when plain.
  if (o.credit || o.startDate > st.today) return;
  if (!r.chance(o.sections ? 0.7 : 0.3)) return;
  const std::vector<int> techs = st.staffWithRole(Staff::Technician);
  if (techs.empty()) return;
  const Company& co = st.company(o.company);
  const bool done = is(o.status, sales::kOrderInvoiced) || is(o.status, sales::kOrderFinished) || is(o.status, sales::kOrderCash) ||
                    is(o.status, sales::kOrderBalance);
  // One technician makes every registration of an order, one to four of them.
  const int tech = r.pick(techs);
  for (int k = 1 + r.below(4); k > 0; --k) {
    CalendarRow c;
    const QDate day = st.workday(r, o.startDate, std::min(o.deliveryDate, st.today));
    // Normal day 07:30-15:30 less a half-hour lunch; half days; an overtime evening.
    switch (r.weighted({50, 20, 20, 10})) {
      case 0: c.from = QDateTime(day, QTime(7, 30)); c.to = QDateTime(day, QTime(15, 30)); c.hours = 7.5; break;
      case 1: c.from = QDateTime(day, QTime(7, 30)); c.to = QDateTime(day, QTime(11, 30)); c.hours = 4; break;
      case 2: c.from = QDateTime(day, QTime(12, 0)); c.to = QDateTime(day, QTime(15, 30)); c.hours = 3.5; break;
      // The evening is booked as overtime in hours50, not as ordinary hours.
      default: c.from = QDateTime(day, QTime(15, 30)); c.to = QDateTime(day, QTime(18, 30)); c.hours50 = 3; break;
    }
    c.userid = c.creator = tech;
    c.created = day;
    c.subject = (QString::fromUtf8(r.pick(kWorkTasks)) + QStringLiteral(", ") + o.subject).left(100);
    c.location = co.town;
    c.timetype = o.sections && r.chance(0.2) ? 3 : 1;
    // Only sectioned orders get timetype 3, which goes with event type 4; the others get timetype
    // 1 and event type 0.
    c.eventType = c.timetype == 3 ? 4 : 0;
    c.status = day < st.today && r.chance(0.95) ? 20 : 0;
    c.project = o.project;
    c.subproject = o.subproject;
    c.order = o.id;
    c.company = o.company;
    c.contact = o.contact;
    c.outdoor = r.chance(0.3);
    // On a finished order, each registration marked done also becomes a work line whose quantity
    // is all its hours (an evening gives 3), and readOrder marks it as taken.
    if (done && c.status == 20) {
      // What "Hent timer fra kalender" makes of it: one line per registration.
      c.readOrder = 1;
      const QString text = day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" Arbeid (") +
                           st.staffById(tech).initials + QStringLiteral(") ") + c.subject;
      lines.push_back({st.workProduct(), c.hours + c.hours50 + c.hours100, 0, QString(), text, day});
    }
    st.calendar.push_back(c);
  }
}

}  // namespace

// Writes every line of the planned documents to items in date order. On the way it adds up each
// document's sum, cost, VAT and weight, the products' open sales and purchases and their sale and
// receipt dates, and the order hours in st.calendar. It then collects the postings for invoices,
// cash orders and paid purchase orders. It needs PlanDocuments done first.
bool WriteDocumentLines(DemoState& st) {
  struct Ref {
    QDate date;
    int rank;
    int index;
  };
  std::vector<Ref> refs;
  for (size_t i = 0; i < st.offers.size(); ++i) refs.push_back({st.offers[i].date, 0, static_cast<int>(i)});
  for (size_t i = 0; i < st.orders.size(); ++i) refs.push_back({st.orders[i].date, 1, static_cast<int>(i)});
  // Invoices made from an order are left out: their lines are the order's rows, which carry the
  // invoice id.
  for (size_t i = 0; i < st.invoices.size(); ++i)
    if (st.invoices[i].order < 0) refs.push_back({st.invoices[i].date, 2, static_cast<int>(i)});
  for (size_t i = 0; i < st.purchaseOrders.size(); ++i)
    refs.push_back({st.purchaseOrders[i].date, 3, static_cast<int>(i)});
  // On the same date, offers come before orders, then direct invoices, then purchase orders, then
  // by index; this order fixes the item ids.
  std::stable_sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) {
    return a.date != b.date ? a.date < b.date : a.rank != b.rank ? a.rank < b.rank : a.index < b.index;
  });

  QElapsedTimer started;
  started.start();
  auto w = st.writer(QStringLiteral("items"));
  qint64 id = 0;
  size_t reported = 0;
  for (size_t n = 0; n < refs.size(); ++n) {
    const Ref& ref = refs[n];
    Doc& d = ref.rank == 0 ? st.offers[ref.index]
             : ref.rank == 1 ? st.orders[ref.index]
             : ref.rank == 2 ? st.invoices[ref.index]
                             : st.purchaseOrders[ref.index];
    // An order made from an offer redraws the offer's lines and then moves them to the order's
    // date.
    std::vector<Line> lines = d.sourceOffer >= 0 ? documentLines(st, st.offers[d.sourceOffer]) : documentLines(st, d);
    if (d.sourceOffer >= 0)
      for (Line& l : lines) l.date = d.date;  // pasted into the order on its own day
    // Seeded from the document's seed too, so hours and partial deliveries are fixed for each
    // document.
    DemoRandom r(d.seed ^ 0x5bd1e995ULL);
    if (d.kind == DocKind::Order) orderHours(st, d, r, lines);
    // Non-null only for an order that has an invoice; its rows carry that invoice's id, and its
    // totals are copied to it below.
    const Doc* invoice = d.kind == DocKind::Order && d.invoice >= 0 ? &st.invoices[d.invoice] : nullptr;
    const bool purchase = d.kind == DocKind::PurchaseOrder;
    for (const Line& l : lines) {
      Product& p = st.products[l.product];
      const double price = p.price, cost = p.realCost;
      // Example: price 200, discount 10 and quantity 3 give (200 - 20) × 3 = 540; rounding happens
      // only where totals are written.
      const double sum = (price - price / 100 * l.discount) * l.qty;  // the line rule, unrounded
      const double sumcost = l.qty * cost;
      double delivered = 0;
      if (d.kind == DocKind::Order) {
        if (orderClosed(d.status)) delivered = l.qty;
        else if (orderUnderWay(d.status)) {
          const int k = r.weighted({60, 15, 25});
          // A partly delivered line gets half its quantity rounded down: 5 gives 2.
          delivered = k == 0 ? l.qty : k == 1 ? std::floor(l.qty / 2) : 0;
        }
        // Only a positive open quantity counts in insale, and only its undelivered part: 5 ordered
        // and 2 delivered add 3.
        if (orderOpen(d.status) && l.qty > 0) p.insale += l.qty - delivered;
        if (delivered != 0) {
          // The sale date is the delivery date, not after today, and the latest one over all
          // orders is kept.
          const QDate out = std::min(d.deliveryDate, st.today);
          if (!p.lastSale.isValid() || out > p.lastSale) p.lastSale = out;
        }
      } else if (purchase) {
        if (poReceived(d.status)) delivered = l.qty;
        else if (is(d.status, "Delvis mottatt")) {
          const int k = r.weighted({50, 20, 30});
          delivered = k == 0 ? l.qty : k == 1 ? std::floor(l.qty / 2) : 0;
        }
        // Outstanding purchase orders add what is not yet received to inorder; "Delvis mottatt"
        // counts both as partial and as outstanding.
        if (poOutstanding(d.status)) p.inorder += l.qty - delivered;
        if (delivered != 0) {
          const QDate in = std::min(d.deliveryDate, st.today);
          if (!p.lastReceipt.isValid() || in > p.lastReceipt) p.lastReceipt = in;
          if (!p.firstReceipt.isValid() || in < p.firstReceipt) p.firstReceipt = in;
        }
      }
      // Sales and purchase lines remember what is booked out of or into stock.
      const double volume = d.kind == DocKind::Order || purchase ? delivered : 0;
      d.sum += sum;
      d.cost += sumcost;
      // Purchases carry VAT on cost and sales on the line sum, at the rate of the document's VAT
      // code.
      d.vat += (purchase ? sumcost : sum) / 100 * ledger::VatRate(d.vatcode);
      d.weight += l.qty * p.weight;

      st.header(*w, ++id, 5);
      w->null();
      w->integer(d.project).integer(d.subproject).integer(d.company).integer(0);
      // This and the purchase order, invoice and offer id columns below link each row to its
      // documents; 0 means none.
      w->integer(d.kind == DocKind::Order ? d.id : 0);
      w->textOrNull(d.customerOrder);
      w->number(p.weight).integer(d.vatcode).date(l.date).integer(0);
      w->text(p.code).text(l.text.isEmpty() ? p.text : l.text).textOrNull(p.ean);
      w->number(price).number(l.qty).number(l.discount).number(delivered).text(p.unit).integer(0).integer(0);
      w->number(volume).number(sum).textOrNull(l.mark).number(cost).number(sumcost).number(l.qty - delivered);
      w->integer(purchase ? d.id : 0);
      // Direct invoices use their own id; order rows use the id of the order's invoice.
      w->integer(d.kind == DocKind::Invoice ? d.id : invoice ? invoice->id : 0);
      w->integer(d.kind == DocKind::Offer ? d.id : 0);
      w->integer(0);
      if (!w->endRow()) return st.fail(w->error());
    }
    // Invoices made from orders were left out of refs, so their totals come only from this copy.
    if (invoice) {
      Doc& inv = st.invoices[d.invoice];
      inv.sum = d.sum;
      inv.cost = d.cost;
      inv.vat = d.vat;
      inv.weight = d.weight;
    }
    // Reports only when there are more than 20 000 documents, about every tenth of them: 50 000
    // give a line every 5 000.
    if (st.progress && refs.size() > 20000 && n - reported >= refs.size() / 10) {
      reported = n;
      st.progress(QStringLiteral("items: %1 rader så langt (%2 %)").arg(id).arg(100 * n / refs.size()));
    }
  }
  if (!st.finish(*w, started)) return false;

  // Postings the documents made: approval and payment of invoices, cash sales, payment
  // of purchase orders. The accounts are the ones the ledger settings name by default.
  for (const Doc& d : st.invoices) {
    // An invoice is posted unless it is new or an unsettled credit note; credit notes post the
    // absolute amount in the other direction.
    const bool approved = !is(d.status, sales::kInvoiceNew) && !(d.credit && !d.payd);
    const double total = Round2(d.sum);
    if (approved) {
      Posting p;
      p.date = d.date;
      p.sum = std::fabs(total);
      p.from = d.credit ? 1500 : 3000;
      p.to = d.credit ? 3000 : 1500;
      p.text = d.subject.left(127);
      p.vatcode = d.vatcode;
      p.company = d.company;
      p.project = d.project;
      p.subproject = d.subproject;
      p.department = d.department;
      p.invoiceNo = QString::number(d.number);
      st.postings.push_back(p);
    }
    // Payment is posted on the paid date for the same rounded total.
    if (is(d.status, sales::kInvoicePaid)) {
      Posting p;
      p.date = d.paidDate;
      p.sum = total;
      p.from = 1500;
      p.to = 1920;
      p.text = QStringLiteral("Betaling faktura %1").arg(d.number);
      p.vatcode = d.vatcode;
      p.company = d.company;
      p.invoiceNo = QString::number(d.number);
      st.postings.push_back(p);
    }
  }
  for (const Doc& d : st.orders) {
    // Cash orders post their rounded sum on the order date.
    if (!is(d.status, sales::kOrderCash)) continue;
    Posting p;
    p.date = d.date;
    p.sum = Round2(d.sum);
    p.from = 3000;
    p.to = 1920;
    p.text = QStringLiteral("Kontantsalg ordre %1").arg(d.number);
    p.vatcode = d.vatcode;
    p.company = d.company;
    p.department = d.department;
    st.postings.push_back(p);
  }
  DemoRandom r = st.random.fork(7);
  for (const Doc& d : st.purchaseOrders) {
    if (!is(d.status, "Betalt")) continue;
    Posting p;
    // Purchase payments are posted 10 to 30 days after delivery, drawn by r.range but not after
    // today, for the rounded cost.
    p.date = std::min(st.today, d.deliveryDate.addDays(r.range(10, 30)));
    p.sum = Round2(d.cost);
    p.from = 1920;
    p.to = 2400;
    p.text = QStringLiteral("Betaling innkjøp %1").arg(d.number);
    p.vatcode = d.vatcode;
    p.company = d.company;
    p.invoiceNo = QString::number(d.number);
    st.postings.push_back(p);
  }
  return true;
}

bool WriteDocuments(DemoState& st) {
  // Purchase orders show the first company's address as their delivery address; sales documents
  // show the customer's.
  const QString own = st.companies.front().address();
  // Columns shared by all four tables, in table order. The row id is d.id, counting from 1 after
  // the date sort, and the margin is written as the rounded sum minus the cost.
  const auto common = [&st](TableWriter& w, const Doc& d, const QString& deliveryAddress) {
    st.header(w, d.id, 5, d.note);
    w.integer(0).integer(d.company).integer(d.contact).integer(d.userid).integer(d.project).integer(d.subproject);
    w.integer(0).integer(0).integer(0).text(d.department).text(d.subject).text(QString::number(d.number));
    const double total = Round2(d.sum), cost = Round2(d.cost);
    w.number(total).number(cost).number(Round2(d.vat)).text("NOK").number(0).number(0);
    w.text(deliveryAddress).date(d.date);
    w.date(d.deliveryDate).text(d.status).number(Round2(d.sum - d.cost)).textOrNull(d.transport);
    w.textOrNull(d.deliveryCondition).text(d.payment).number(0).integer(0).null().number(Round3(d.weight)).number(0);
  };
  struct Table {
    QString name;
    std::vector<Doc>* docs;
  } tables[] = {{QStringLiteral("offer"), &st.offers},
                {QStringLiteral("orders"), &st.orders},
                {QStringLiteral("invoice"), &st.invoices},
                {QStringLiteral("po"), &st.purchaseOrders}};
  for (const Table& t : tables) {
    QElapsedTimer started;
    started.start();
    auto w = st.writer(t.name);
    for (const Doc& d : *t.docs) {
      const bool purchase = d.kind == DocKind::PurchaseOrder;
      common(*w, d, purchase ? own : st.company(d.company).address());
      switch (d.kind) {
        case DocKind::Offer: w->integer(d.vatcode); break;
        case DocKind::Order: w->integer(d.vatcode).textOrNull(d.persons).date(d.startDate); break;
        case DocKind::Invoice: {
          const bool paid = is(d.status, sales::kInvoicePaid);
          // Invoices write the paid date when paid and otherwise the due date, the paid amount
          // only when paid, and a fixed 62 for each reminder sent.
          w->integer(d.vatcode).date(paid ? d.paidDate : d.dueDate).integer(0).integer(0).integer(0);
          w->number(paid ? Round2(d.sum) : 0).integer(d.payd ? 1 : 0).date(d.reminder1).date(d.reminder2);
          w->number(d.reminder1.isValid() ? 62 : 0).number(d.reminder2.isValid() ? 62 : 0);
          break;
        }
        case DocKind::PurchaseOrder:
          // A purchase order bought for an order stores that order's id.
          w->integer(d.order >= 0 ? st.orders[d.order].id : 0).integer(d.vatcode);
          break;
      }
      if (!w->endRow()) return st.fail(w->error());
    }
    if (!st.finish(*w, started)) return false;
  }
  return true;
}

}  // namespace bedrivo::demo
