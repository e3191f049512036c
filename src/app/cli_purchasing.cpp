// bedrivo-cli offers|po: offers and purchase orders from scripts, logged in as a staff user
// so that the desktop program's rights apply. The same core functions the screens call.
#include "app/cli_common.h"
#include "app/cli_documents.h"
#include "db/database_module.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "registers/sales/invoices.h"
#include "registers/sales/offers.h"
#include "registers/sales/purchase_orders.h"
#include "registers/sales/status_rules.h"

namespace bedrivo::cli {
namespace {

// Shown to the user after "Bruk:" when the offers arguments do not fit, and also registered as the
// command's help text at start-up.
const char* const kOffersHelp =
    "  offers create --company ID [--line VARENR:ANTALL]...   nytt tilbud, skriver tilbudsnummeret\n"
    "  offers accept NUMMER                                    tilsagn: ny ordre med tilbudets linjer,\n"
    "                                                          skriver ordrenummeret\n"
    "      innlogging som for orders\n";
const char* const kPoHelp =
    "  po create --supplier ID [--line VARENR:ANTALL]...       ny bestilling, skriver bestillingsnummeret\n"
    "  po order NUMMER                                         bestilt: antallet legges i bestilt på varene\n"
    "  po receive NUMMER (--line VARENR:ANTALL... | --all) [--allow-over-receipt]\n"
    "                                                          mottatt (delvis eller alt) til lager\n"
    "  po pay NUMMER [--date ÅÅÅÅ-MM-DD]                       betalt: postering fra bank til innkjøp\n"
    "      innlogging som for orders\n";

// Shared by "offers create" and "po create", which differ only in the option that holds the
// company id, the table whose write right is checked and the text used in the rights message. All
// arguments are checked before the database is opened, so bad input gives kUsage without any
// connection. The new document number is the only thing printed on success.
int create(const Args& a, sales::DocumentKind kind, const QString& companyOption, const QString& table,
           const QString& what) {
  bool ok = false;
  const qint64 company = a.value(companyOption).toLongLong(&ok);
  QList<sales::OrderLineRequest> lines;
  // The id must parse as a whole number above zero: "--supplier abc" fails to parse, and
  // "--company 0" or a negative id is refused just the same.
  if (!ok || company <= 0) {
    Err(QStringLiteral("%1 ID ventet").arg(companyOption));
    return kUsage;
  }
  if (!ParseLines(a, &lines)) return kUsage;
  db::DatabaseModule dm;
  if (!Open(a, dm)) return kFailed;
  // Write rights are needed on both the document table and items, because the new document gets
  // item lines.
  if (!Allowed({table, QStringLiteral("items")}, QLatin1Char('W'), what)) return kFailed;
  sales::NewOrderResult made;
  QString error;
  if (!sales::CreateDocument(dm, kind, company, lines, &made, &error)) {
    Err(error);
    return kFailed;
  }
  Out(made.number);
  return kOk;
}

int cmdOffers(const Args& a) {
  const QString action = a.positional.value(1);
  const QString number = a.positional.value(2);
  if (action == QLatin1String("create"))
    return create(a, sales::DocumentKind::Offer, QStringLiteral("--company"), QStringLiteral("offer"),
                  QStringLiteral("nytt tilbud"));
  // Every action except create and accept, and accept without an offer number, ends here with the
  // help text.
  if (action != QLatin1String("accept") || number.isEmpty()) {
    Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kOffersHelp));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!Open(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("offer"), QStringLiteral("orders"), QStringLiteral("items")}, QLatin1Char('W'),
               QStringLiteral("tilsagn")))
    return kFailed;
  // AcceptOffer gets only dm and no offer number, so this Select with the given number must
  // succeed first. If it fails, nothing is accepted.
  if (!Select(dm, sales::DocumentKind::Offer, number, QStringLiteral("tilbud"))) return kFailed;
  sales::OfferOrderResult made;
  if (!ShowFailure(sales::AcceptOffer(dm, &made))) return kFailed;
  Out(made.orderNumber);
  return kOk;
}

int cmdPo(const Args& a) {
  const QString action = a.positional.value(1);
  const QString number = a.positional.value(2);
  if (action == QLatin1String("create"))
    return create(a, sales::DocumentKind::PurchaseOrder, QStringLiteral("--supplier"), QStringLiteral("po"),
                  QStringLiteral("ny bestilling"));
  const bool known = action == QLatin1String("order") || action == QLatin1String("receive") ||
                     action == QLatin1String("pay");
  // Filled only for "receive"; when it stays empty, later steps treat the call as receiving
  // everything (--all).
  QList<sales::ReceivedQuantity> received;
  if (action == QLatin1String("receive")) {
    QList<sales::OrderLineRequest> lines;
    if (!ParseLines(a, &lines)) return kUsage;
    for (const sales::OrderLineRequest& l : lines) received.append({l.productcode, l.quantity});
    // Exactly one of --line or --all must be given. With no lines and no --all, true == true; with
    // lines and --all, false == false. Both cases are usage errors.
    if (received.isEmpty() == !a.has(QStringLiteral("--all"))) {
      Err(QStringLiteral("po receive trenger --line VARENR:ANTALL eller --all"));
      return kUsage;
    }
  }
  // --date is parsed for every action, so a malformed date is a usage error even for "order" or
  // "receive", which ignore it.
  QDate date;
  if (a.has(QStringLiteral("--date"))) {
    QString why;
    if (!ParseInputDate(a.value(QStringLiteral("--date")), &date, &why)) {
      Err(QStringLiteral("Feil i --date: ") + why);
      return kUsage;
    }
  }
  // This check comes after option parsing, so a bad --line or --date is reported before a missing
  // number or an unknown action.
  if (!known || number.isEmpty()) {
    Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kPoHelp));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!Open(a, dm)) return kFailed;
  // Paying posts to the ledger, so it needs po and entries; ordering and receiving change item and
  // product quantities instead.
  const QStringList tables = action == QLatin1String("pay")
                                 ? QStringList{QStringLiteral("po"), QStringLiteral("entries")}
                                 : QStringList{QStringLiteral("po"), QStringLiteral("items"), QStringLiteral("product")};
  if (!Allowed(tables, QLatin1Char('W'), QStringLiteral("bestilling"))) return kFailed;
  if (!Select(dm, sales::DocumentKind::PurchaseOrder, number, QStringLiteral("bestilling"))) return kFailed;
  if (action == QLatin1String("pay")) {
    // Any field not overridden keeps the value from PoPaymentDefaults; only the date can be given
    // on the command line.
    sales::PoPayment p = sales::PoPaymentDefaults(dm);
    if (date.isValid()) p.date = date;
    sales::PostingResult posted;
    if (!ShowFailure(sales::PayPurchaseOrder(dm, p, &posted))) return kFailed;
    Out(QStringLiteral("Bestilling %1 er betalt, postering %2: %3 fra konto %4 til konto %5")
            .arg(number)
            .arg(posted.entryno)
            .arg(posted.sum, 0, 'f', 2)
            .arg(posted.fromAccount)
            .arg(posted.toAccount));
    return kOk;
  }
  sales::PoStatusResult done;
  if (action == QLatin1String("order")) {
    if (!ShowFailure(sales::SetPurchaseOrderStatus(dm, QString::fromLatin1(sales::kPoOrdered), true, &done)))
      return kFailed;
    // An order that was already placed is only a warning on stderr; the command still prints the
    // confirmation and returns kOk.
    if (done.alreadyOrdered) Err(QString::fromUtf8(sales::kAlreadyOrdered));
    Out(QStringLiteral("Bestilling %1 er bestilt").arg(number));
    return kOk;
  }
  // Partial quantities are stored before the status changes, so a failed store leaves the old
  // status in place. With --all the list is empty and this step is skipped.
  if (!received.isEmpty() &&
      !ShowFailure(sales::SetReceivedQuantities(dm, received, a.has(QStringLiteral("--allow-over-receipt")))))
    return kFailed;
  // An empty list means --all, so the order becomes fully received; given lines make it partly
  // received.
  const char* status = received.isEmpty() ? sales::kPoReceived : sales::kPoPartlyReceived;
  if (!ShowFailure(sales::SetPurchaseOrderStatus(dm, QString::fromUtf8(status), true, &done))) return kFailed;
  Out(QStringLiteral("Bestilling %1: %2").arg(number, QString::fromUtf8(status)));
  return kOk;
}

// Runs during static initialisation, before main, to register --supplier as a value option along
// with both commands; the int itself is never read.
const int registered = [] {
  AddValueOptions({QStringLiteral("--supplier")});
  RegisterCommand({QStringLiteral("offers"), QString::fromUtf8(kOffersHelp), cmdOffers});
  RegisterCommand({QStringLiteral("po"), QString::fromUtf8(kPoHelp), cmdPo});
  return 0;
}();

}  // namespace
}  // namespace bedrivo::cli
