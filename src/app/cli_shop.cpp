// bedrivo-cli shop: counter sales from scripts and the cash report, on the core functions
// the cashier screens call, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "foundation/number_text.h"
#include "shop/cash_report.h"
#include "shop/receipt.h"
#include "shop/shop_sales.h"

#include <QDate>

namespace bedrivo::cli {
namespace {

using namespace Qt::StringLiterals;

// Used by Usage() and registered as the shop command's help text.
const char* const kShopHelp =
    "  shop new --database NAVN\n"
    "      åpner et nytt kassesalg og skriver salgsnummeret\n"
    "  shop add --sale N (--code KODE | --button N [--amount BELØP[*ANTALL]]) [--count ANTALL]\n"
    "      en varelinje i salget: varen med den EAN-koden eller det varenummeret, eller\n"
    "      hurtigknapp 1 til 14 (beløp inkl. MVA); negativt antall er en retur\n"
    "  shop pay --sale N (--cash | --card) [--tendered BELØP]\n"
    "      betaler salget: lageret trekkes og salget posteres på PosteringKontoKasse;\n"
    "      skriver summen, beløpet å betale og (kontant) tilbake av --tendered\n"
    "  shop cancel --sale N\n"
    "      avbryter salget: de ubetalte varelinjene slettes\n"
    "  shop receipt --sale N --pdf MAPPE\n"
    "      kvitteringen (80 mm) som PDF i mappen\n"
    "  shop report --date ÅÅÅÅ-MM-DD [--to ÅÅÅÅ-MM-DD] [--till ANSATT-ID] [--csv] [--pdf MAPPE]\n"
    "      kasserapporten for dagen (eller perioden), for én selger med --till\n"
    "      innlogging som ansatt (skrivetilgang til items, for betaling også entries)\n";

// Always two decimals, so 12.5 is shown as "12.50" and 3 as "3.00".
QString Money(double v) { return QString::number(v, 'f', 2); }

// Returns kUsage after printing, so callers can simply write "return Usage();".
int Usage() {
  Err(u"Bruk:\n"_s + QString::fromUtf8(kShopHelp));
  return kUsage;
}

// The value is trimmed and must be a whole number above 0, so "0", "-2" and "abc" are rejected.
// *sale is written even when the check fails.
bool SaleOption(const Args& a, qint64* sale) {
  bool ok = false;
  *sale = a.value(u"--sale"_s).trimmed().toLongLong(&ok);
  if (ok && *sale > 0) return true;
  Err(u"Ugyldig salgsnummer i --sale: «%1» (et helt tall over 0)"_s.arg(a.value(u"--sale"_s)));
  return false;
}

int Add(const Args& a, db::DatabaseModule& dm, qint64 sale) {
  // Defaults to 1. Zero is refused, while a negative count is accepted and acts as a return.
  double count = 1;
  QString why;
  if (a.has(u"--count"_s) && (!ParseInputNumber(a.value(u"--count"_s), &count, &why) || count == 0)) {
    Err(u"Ugyldig antall i --count: «%1»"_s.arg(a.value(u"--count"_s)));
    return kUsage;
  }
  // AddQuickLine and AddProductByCode get only dm and no sale number, so ShowSale is called with
  // the sale first.
  shop::ShowSale(dm, sale);
  if (a.has(u"--button"_s)) {
    bool ok = false;
    const int n = a.value(u"--button"_s).toInt(&ok);
    // The upper bound is kQuickButtonCount, which the error text gives as 14.
    if (!ok || n < 1 || n > shop::kQuickButtonCount) {
      Err(u"Ugyldig hurtigknapp: «%1» (1 til 14)"_s.arg(a.value(u"--button"_s)));
      return kUsage;
    }
    shop::QuickLine line;
    QString amount = a.value(u"--amount"_s);
    // The count is joined to the amount as "amount*count", so "--amount 25 --count 3" becomes
    // "25*3"; without --amount the text is just "*3".
    if (a.has(u"--count"_s)) amount += u"*"_s + a.value(u"--count"_s);
    const Outcome priced = shop::PriceQuickButton(shop::ReadQuickButton(n), amount, &line);
    if (!priced) {
      // A failure without its own text is reported as the button having no amount.
      Err(priced.text.isEmpty() ? u"Hurtigknapp %1 har ikke noe beløp: ingenting lagt til"_s.arg(n) : priced.text);
      return kFailed;
    }
    if (!ShowFailure(shop::AddQuickLine(dm, line))) return kFailed;
  } else {
    bool found = false;
    // The call can succeed without finding anything, so found is checked separately to report an
    // unknown code.
    if (!ShowFailure(shop::AddProductByCode(dm, a.value(u"--code"_s), count, &found))) return kFailed;
    if (!found) {
      Err(u"Finner ingen vare med EAN-koden eller varenummeret «%1»"_s.arg(a.value(u"--code"_s)));
      return kFailed;
    }
  }
  shop::SaleTotals t;
  // The totals are read again after adding, so the printed line count and sum include the new
  // line.
  if (!shop::ReadSaleTotals(dm.connection(), sale, &t, &why)) {
    Err(why);
    return kFailed;
  }
  Out(u"Salg %1: %2 linjer, sum %3"_s.arg(sale).arg(t.lines).arg(Money(t.total)));
  return kOk;
}

int Pay(const Args& a, db::DatabaseModule& dm, qint64 sale) {
  const bool cash = a.has(u"--cash"_s);
  // Exactly one of --cash and --card is allowed; giving both or neither prints the usage text.
  if (cash == a.has(u"--card"_s)) return Usage();
  double tendered = 0;
  QString why;
  if (a.has(u"--tendered"_s) && !ParseInputNumber(a.value(u"--tendered"_s), &tendered, &why)) {
    Err(u"Feil i --tendered: "_s + why);
    return kUsage;
  }
  shop::ShowSale(dm, sale);
  int booked = 0;
  if (!ShowFailure(shop::PaySale(dm, sale, cash ? shop::PaymentMethod::Cash : shop::PaymentMethod::Card, &booked)))
    return kFailed;
  shop::SaleTotals t;
  if (!shop::ReadSaleTotals(dm.connection(), sale, &t, &why)) {
    Err(why);
    return kFailed;
  }
  // Cash pays t.cashDue and card pays t.total. Change is tendered minus due: 200 tendered against
  // 149.50 due prints 50.50, and too little tendered gives a negative figure.
  const double due = cash ? t.cashDue : t.total;
  Out(u"Salg %1: %2 varelinjer betalt %3, sum %4, å betale %5"_s.arg(sale)
          .arg(booked)
          .arg(cash ? u"kontant"_s : u"med kort"_s, Money(t.total), Money(due)));
  // booked is 0 when the sale had been paid before; the totals line is still printed before this
  // note.
  if (booked == 0) Out(u"Salg %1 var betalt fra før: lageret er uendret"_s.arg(sale));
  if (cash && a.has(u"--tendered"_s)) Out(u"Tilbake: %1"_s.arg(Money(tendered - due)));
  return kOk;
}

int Report(const Args& a, db::DatabaseModule& dm) {
  QDate from, to;
  QString why;
  // --date is required, since cmdShop checks for it, while --to is optional. A single day gives to
  // == from.
  if (!ParseInputDate(a.value(u"--date"_s), &from, &why) ||
      (a.has(u"--to"_s) && !ParseInputDate(a.value(u"--to"_s), &to, &why))) {
    Err(u"Ugyldig dato: "_s + why);
    return kUsage;
  }
  if (!to.isValid()) to = from;
  if (to < from) {
    Err(u"--to ligger før --date"_s);
    return kUsage;
  }
  // 0 means every seller. --till must be a whole number above 0.
  int seller = 0;
  if (a.has(u"--till"_s)) {
    bool ok = false;
    seller = a.value(u"--till"_s).toInt(&ok);
    if (!ok || seller <= 0) {
      Err(u"Ugyldig ansatt-id i --till: «%1»"_s.arg(a.value(u"--till"_s)));
      return kUsage;
    }
  }
  shop::CashReport r;
  if (!shop::ReadCashReport(dm.connection(), from, to, seller, &r, &why)) {
    Err(u"Kan ikke lese kassesalgene: "_s + why);
    return kFailed;
  }
  // --pdf takes precedence over --csv, and only the written file path is printed.
  if (a.has(u"--pdf"_s)) {
    QString path;
    if (!shop::CashReportToPdf(r, a.value(u"--pdf"_s), &path, &why)) {
      Err(why);
      return kFailed;
    }
    Out(path);
    return kOk;
  }
  if (a.has(u"--csv"_s)) {
    // A fixed semicolon-separated header, then one data row with the dates in ISO form and money
    // values with two decimals.
    Out(u"from;to;sales;lines;items;lowest;highest;sum;vat;total;cash;card;unpaid"_s);
    Out(QStringList{from.toString(Qt::ISODate), to.toString(Qt::ISODate), QString::number(r.sales),
                    QString::number(r.lines), FormatNumberTrim(100, 4, r.items), QString::number(r.lowest),
                    QString::number(r.highest), Money(r.sum), Money(r.vat()), Money(r.total), Money(r.cash),
                    Money(r.card), Money(r.unpaid)}
            .join(QLatin1Char(';')));
    return kOk;
  }
  // Without --pdf or --csv, the plain report is printed as labelled, tab-separated rows.
  Out(u"Kasserapport "_s + shop::CashReportPeriodText(r));
  Out(u"Transaksjon %1 - %2"_s.arg(r.lowest).arg(r.highest));
  for (const shop::ReportRow& row : shop::CashReportRows(r)) Out(row.label + QLatin1Char('\t') + row.value);
  return kOk;
}

int cmdShop(const Args& a) {
  const QString action = a.positional.value(1);
  const QStringList actions{u"new"_s, u"add"_s, u"pay"_s, u"cancel"_s, u"receipt"_s, u"report"_s};
  // Exactly two positional words are allowed; everything else must come as options.
  if (a.positional.size() != 2 || !actions.contains(action)) return Usage();
  // add, pay, cancel and receipt work on an existing sale; new and report do not.
  const bool needsSale = action != "new"_L1 && action != "report"_L1;
  // add needs exactly one of --code and --button: both, or neither, is a usage error.
  if ((needsSale && !a.has(u"--sale"_s)) || (action == "report"_L1 && !a.has(u"--date"_s)) ||
      (action == "receipt"_L1 && !a.has(u"--pdf"_s)) ||
      (action == "add"_L1 && a.has(u"--code"_s) == a.has(u"--button"_s)))
    return Usage();
  qint64 sale = 0;
  // The sale number is checked before the login, so a bad --sale never opens the database.
  if (needsSale && !SaleOption(a, &sale)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  const bool reading = action == "receipt"_L1 || action == "report"_L1;
  // receipt and report only need read rights on items, while the other actions need write rights;
  // pay additionally needs write rights on entries because it posts the sale.
  if (!Allowed({u"items"_s}, reading ? QLatin1Char('R') : QLatin1Char('W'), u"kassen"_s)) return kFailed;
  if (action == "pay"_L1 && !Allowed({u"entries"_s}, QLatin1Char('W'), u"posteringene"_s)) return kFailed;
  if (action == "new"_L1) {
    qint64 n = 0;
    if (!ShowFailure(shop::NewSaleNumber(dm.connection(), 0, &n))) return kFailed;
    Out(QString::number(n));
    return kOk;
  }
  if (action == "add"_L1) return Add(a, dm, sale);
  if (action == "pay"_L1) return Pay(a, dm, sale);
  if (action == "cancel"_L1) {
    int deleted = 0;
    if (!ShowFailure(shop::CancelSale(dm, sale, &deleted))) return kFailed;
    Out(u"Salg %1 er avbrutt: %2 varelinjer slettet"_s.arg(sale).arg(deleted));
    return kOk;
  }
  if (action == "receipt"_L1) {
    QString path, why;
    if (!shop::ReceiptToPdf(dm.connection(), sale, a.value(u"--pdf"_s), &path, &why)) {
      Err(why);
      return kFailed;
    }
    Out(path);
    return kOk;
  }
  return Report(a, dm);
}

// All shop options that take a value are registered at static initialisation; --cash, --card and
// --csv are plain flags.
const int registered = [] {
  AddValueOptions({u"--sale"_s, u"--code"_s, u"--button"_s, u"--amount"_s, u"--count"_s, u"--tendered"_s,
                   u"--date"_s, u"--to"_s, u"--till"_s, u"--pdf"_s});
  return 0;
}();

}  // namespace

// Registers the shop command with its help text and handler.
BEDRIVO_CLI_COMMAND({u"shop"_s, QString::fromUtf8(kShopHelp), cmdShop, true});

}  // namespace bedrivo::cli
