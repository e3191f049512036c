// Chart of accounts and postings: the documents' postings, monthly fixed costs and the
// day-to-day expenses, numbered by date, with the balances the account list computes.
#include "demo/check_digits.h"
#include "demo/demo_state.h"
#include "registers/ledger/vat_rates.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace bedrivo::demo {

namespace {

// vattype: 0 none, 1 deductible input VAT, 4 output VAT.
const Account kAccounts[] = {
    {1200, "Maskiner og anlegg", 0, 0, false},
    {1230, "Biler", 0, 0, false},
    {1250, "Inventar", 0, 0, false},
    {1460, "Innkjøpte varer for videresalg", 0, 0, false},
    {1500, "Kundefordringer", 0, 0, false},
    {1570, "Andre kortsiktige fordringer", 0, 0, false},
    {1900, "Kontanter", 0, 0, false},
    {1920, "Bankinnskudd", 0, 0, true},
    {1950, "Bankinnskudd for skattetrekk", 0, 0, true},
    {2000, "Aksjekapital", 0, 0, false},
    {2050, "Annen egenkapital", 0, 0, false},
    {2400, "Leverandørgjeld", 0, 0, false},
    {2600, "Forskuddstrekk", 0, 0, false},
    {2700, "Utgående merverdiavgift", 0, 4, false},
    {2710, "Inngående merverdiavgift", 0, 1, false},
    {2740, "Oppgjørskonto merverdiavgift", 0, 0, false},
    {2770, "Skyldig arbeidsgiveravgift", 4, 0, false},
    {2940, "Skyldige feriepenger", 4, 0, false},
    {3000, "Salgsinntekt, avgiftspliktig", 0, 4, false},
    {3100, "Salgsinntekt, avgiftsfri", 4, 0, false},
    {3600, "Leieinntekt", 4, 0, false},
    {4300, "Innkjøp av varer for videresalg", 0, 1, false},
    {4500, "Fremmedytelse og underentreprise", 0, 1, false},
    {5000, "Lønn til ansatte", 4, 0, false},
    {5180, "Påløpte feriepenger", 4, 0, false},
    {5400, "Arbeidsgiveravgift", 4, 0, false},
    {5900, "Annen personalkostnad", 1, 1, false},
    {6000, "Avskrivning", 4, 0, false},
    {6100, "Frakt og transportkostnader", 0, 1, false},
    {6300, "Leie lokaler", 4, 0, false},
    {6340, "Lys, varme", 0, 1, false},
    {6540, "Inventar og verktøy", 0, 1, false},
    {6700, "Revisjons- og regnskapshonorar", 0, 1, false},
    {6800, "Kontorrekvisita", 0, 1, false},
    {6900, "Telefon og internett", 0, 1, false},
    {6940, "Porto", 4, 0, false},
    {7000, "Drivstoff", 0, 1, false},
    {7040, "Forsikring transportmidler", 4, 0, false},
    {7140, "Reisekostnad", 2, 3, false},
    {7320, "Reklamekostnad", 0, 1, false},
    {7350, "Representasjon", 4, 0, false},
    {7500, "Forsikringspremie", 4, 0, false},
    {7770, "Bank- og kortgebyrer", 4, 0, false},
    {8040, "Renteinntekt", 4, 0, false},
    {8150, "Rentekostnad", 4, 0, false},
};

// Indexed by month() - 1, so March (month 3) reads index 2; the name and the year make the suffix
// of each monthly posting text.
const char* const kMonths[] = {"januar", "februar", "mars",     "april",   "mai",      "juni",
                               "juli",   "august",  "september", "oktober", "november", "desember"};

// The balance the account list computes for one account over a year: amounts excluding
// VAT, except on bank accounts and on 1500, which carry the VAT.
double balance(const std::vector<Posting>& postings, const Account& a, int year) {
  // Sums every posting of the given year that touches the account. A posting adds to the account
  // it goes to and subtracts from the account it comes from, so a posting with the same account on
  // both sides nets to zero.
  double b = 0;
  for (const Posting& p : postings) {
    if (p.date.year() != year) continue;
    // Each amount is rounded to two decimals before any VAT is added, so the balance uses the same
    // figures that are written to the entries table.
    const double amount = Round2(p.sum);
    double x = amount;
    // VatRate is used as a percentage of the amount. If it returned 25 for a posting of 1000, a
    // bank account or 1500 would move by 1250 while the cost account moves by 1000.
    if (a.bank || a.number == 1500) x = amount + ledger::VatRate(p.vatcode) * (amount / 100);
    if (p.to == a.number) b += x;
    if (p.from == a.number) b -= x;
  }
  return b;
}

// The company's own account at its bank, with a valid check digit.
QString bankAccountNumber(int n) {
  // Tries successive two-digit endings, from 10 + n % 90 upward, until BankAccountCheckDigit gives
  // a non-negative digit. The digits are then grouped as four, two, and the rest followed by the
  // check digit.
  for (int k = n;; ++k) {
    const QString first = QStringLiteral("15034217%1").arg(10 + k % 90, 2, 10, QLatin1Char('0'));
    const int check = BankAccountCheckDigit(first);
    if (check >= 0) return first.left(4) + QLatin1Char('.') + first.mid(4, 2) + QLatin1Char('.') + first.mid(6) +
                           QString::number(check);
  }
}

}  // namespace

bool WriteLedger(DemoState& st) {
  // Ledger draws come from a stream forked with key 10; the staff and company generators fork with
  // keys 1 and 2.
  DemoRandom r = st.random.fork(10);
  // All generated postings fall between this day and today.
  const QDate first = st.today.addDays(-st.sizes.spanDays);
  const auto add = [&st](const QDate& date, double sum, int from, int to, const QString& text, int vatcode,
                         const QString& department = QString()) {
    Posting p;
    p.date = date;
    // Sums are rounded as they are stored, so every later reader of st.postings sees two-decimal
    // amounts.
    p.sum = Round2(sum);
    p.from = from;
    p.to = to;
    p.text = text;
    p.vatcode = vatcode;
    p.department = department;
    st.postings.push_back(p);
  };
  // Moves a date forward past Saturdays, Sundays and listed holidays. A 1st that falls on a
  // Saturday becomes Monday the 3rd, or later if that Monday is a holiday.
  const auto onOrAfter = [&st](QDate d) {
    while (d.dayOfWeek() > 5 || st.holidays.contains(d)) d = d.addDays(1);
    return d;
  };

  // Monthly costs: rent, power, telephone, accountant, salaries with employer's tax.
  const double scale = st.staff.size();
  // Starts at the first of the month that holds the first day, and stops once a month starts after
  // today.
  for (QDate month(first.year(), first.month(), 1); month <= st.today; month = month.addMonths(1)) {
    const QString name = QString::fromUtf8(kMonths[month.month() - 1]) + QLatin1Char(' ') +
                         QString::number(month.year());
    const auto day = [&](int d) { return onOrAfter(QDate(month.year(), month.month(), d)); };
    // The first month may begin after its early days, and the current month may not have reached
    // its later ones. A cost is only posted when its shifted date lies inside the span.
    const auto due = [&](int d) { return day(d) >= first && day(d) <= st.today; };
    if (due(1)) add(day(1), 3500 * scale, 1920, 6300, QStringLiteral("Husleie ") + name, 4);
    if (due(10)) add(day(10), r.range(600, 2500) * scale, 1920, 6340, QStringLiteral("Strøm ") + name, 0);
    if (due(15)) add(day(15), 450 * scale, 1920, 6900, QStringLiteral("Telefon og internett ") + name, 0);
    if (due(18)) add(day(18), 6500, 1920, 6700, QStringLiteral("Regnskapsføring ") + name, 0);
    if (due(25)) {
      double salaries = 0;
      for (const Staff& s : st.staff) {
        // Pay is always a multiple of 100, drawn through range(380, 620).
        const double pay = 100.0 * r.range(380, 620);
        salaries += pay;
        add(day(25), pay, 1920, 5000, QStringLiteral("Lønn ") + name + QLatin1Char(' ') + s.initials, 4, s.department);
      }
      // Employer's tax is 14.1 % of the month's salaries: 100 000 in salaries gives a posting of
      // 14 100.
      add(day(25), salaries * 0.141, 1920, 5400, QStringLiteral("Arbeidsgiveravgift ") + name, 4);
    }
    // Months 1, 4, 7 and 10 give month % 3 == 1, so insurance is posted once a quarter.
    if (month.month() % 3 == 1 && due(5))
      add(day(5), 1200 * scale, 1920, 7500, QStringLiteral("Forsikring ") + name, 4);
    if (due(28)) add(day(28), r.range(150, 900), 1920, 7770, QStringLiteral("Bankgebyr ") + name, 4);
  }

  // Day-to-day expenses until the register holds its size.
  struct Expense {
    int account, vatcode;
    const char* text;
    int low, high;
  };
  static const Expense kExpenses[] = {
      {7000, 0, "Drivstoff", 400, 1500},        {6800, 0, "Kontorrekvisita", 100, 2000},
      {6540, 0, "Småverktøy", 200, 8000},       {6100, 0, "Frakt", 150, 3000},
      {5900, 1, "Mat til personalet", 150, 1500}, {7140, 2, "Hotell", 900, 2500},
      {7140, 3, "Fergebillett", 60, 600},       {7350, 4, "Representasjon", 300, 3000},
      {7320, 0, "Annonse", 1500, 12000},        {4300, 0, "Varekjøp kontant", 200, 6000},
      {6940, 4, "Porto", 40, 400},
  };
  // Fills the register up to sizes.postings. If the earlier postings already reach that size, max
  // turns a negative count into zero expenses.
  const int expenses = std::max(0, st.sizes.postings - static_cast<int>(st.postings.size()));
  for (int n = 0; n < expenses; ++n) {
    // The eleven weights line up with kExpenses in order and add up to 100, so fuel is drawn about
    // 30 times in 100.
    const Expense& e = kExpenses[r.weighted({30, 12, 10, 8, 8, 6, 4, 4, 3, 12, 3})];
    // Adds between 0 and 0.99 in cents to the whole-krone amount drawn from the expense's range.
    add(st.workday(r, first, st.today), r.range(e.low, e.high) + r.below(100) / 100.0, 1920, e.account,
        QString::fromUtf8(e.text), e.vatcode);
  }

  // A stable sort keeps postings with the same date in the order they were added, so equal dates
  // keep their generation order.
  std::stable_sort(st.postings.begin(), st.postings.end(),
                   [](const Posting& a, const Posting& b) { return a.date < b.date; });
  QElapsedTimer started;
  started.start();
  auto w = st.writer(QStringLiteral("entries"));
  // Entry ids run from 1 in date order. The same id is also written as the last column of each
  // row.
  qint64 id = 0;
  for (const Posting& p : st.postings) {
    ++id;
    st.header(*w, id);
    // The text is cut to its first 127 characters.
    w->date(p.date).number(p.sum).integer(p.from).integer(p.to).text(p.text.left(127)).integer(p.vatcode);
    // The VAT column is computed from the rounded sum and the rate, then rounded again.
    w->number(Round2(p.sum / 100 * ledger::VatRate(p.vatcode)));
    // Link ids of zero or less are written as null.
    if (p.company > 0) w->integer(p.company);
    else w->null();
    if (p.project > 0) w->integer(p.project);
    else w->null();
    w->textOrNull(p.department).null();
    if (p.subproject > 0) w->integer(p.subproject);
    else w->null();
    w->textOrNull(p.invoiceNo).null().integer(id);
    // The first failed row ends the whole ledger with the writer's error.
    if (!w->endRow()) return st.fail(w->error());
  }
  if (!st.finish(*w, started)) return false;

  started.restart();
  auto a = st.writer(QStringLiteral("accounts"));
  id = 0;
  for (const Account& acc : kAccounts) {
    // Balances are computed for this year and for last year. Postings dated in other years count
    // in neither.
    const double now = Round2(balance(st.postings, acc, st.today.year()));
    const double last = Round2(balance(st.postings, acc, st.today.year() - 1));
    // Income and costs get a budget: this year's pace over a whole year, plus 5 %.
    const double budget =
        acc.number >= 3000 ? std::round(now * 365.0 / st.today.dayOfYear() * 1.05 / 1000) * 1000 : 0;
    // For example, a balance of 50 000 on day 100 gives 50 000 × 365 / 100 × 1.05 = 191 625.
    // Rounding to whole thousands makes that 192 000. Accounts below 3000 get a budget of 0.
    st.header(*a, ++id);
    a->number(now).number(budget).text(acc.name).integer(acc.number).integer(acc.vatcode).integer(acc.bank);
    // The row id seeds the search for a check digit, so accounts on different rows start from
    // different endings.
    a->textOrNull(acc.bank ? bankAccountNumber(static_cast<int>(id)) : QString());
    a->integer(acc.vattype).integer(1).number(last).null();
    if (!a->endRow()) return st.fail(a->error());
  }
  return st.finish(*a, started);
}

}  // namespace bedrivo::demo
