// bedrivo-cli orders|invoices: orders and invoices from scripts (a web shop's orders, for
// example), logged in as a staff user so that the desktop program's rights apply. The same
// core functions the order and invoice screens call.
#include "app/cli_common.h"
#include "app/cli_documents.h"
#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "registers/sales/document_open.h"
#include "registers/sales/invoices.h"
#include "registers/sales/orders.h"

#include <QDate>

namespace bedrivo::cli {

// The module with the register rules, logged in as the staff user.
bool Open(const Args& a, db::DatabaseModule& dm) {
  // Kept apart so that every action of both areas logs in the same way.
  return StaffLogin(a, dm);
}

// Makes the document with this number the current one on dm. The calls that follow take only dm,
// so Select must run before them. A negative id means a read error, and 0 means no such number.
bool Select(db::DatabaseModule& dm, sales::DocumentKind kind, const QString& number, const QString& name) {
  const qint64 id = sales::FindDocumentId(dm.connection(), kind, number);
  if (id < 0) {
    Err(QStringLiteral("Kan ikke lese %1 %2: %3").arg(name, number, dm.connection().lastError()));
    return false;
  }
  if (id == 0) {
    Err(QStringLiteral("Finner ikke %1 %2").arg(name, number));
    return false;
  }
  QString error;
  if (!sales::SelectDocument(dm, kind, id, &error)) {
    Err(error);
    return false;
  }
  return true;
}

// "VARENR:ANTALL"; the code may itself hold ":" (the quantity is after the last one).
bool ParseLine(const QString& text, sales::OrderLineRequest* line, QString* error) {
  // The last colon splits code from quantity: "AB:12:3" gives code "AB:12" and quantity 3. No
  // colon (-1), or one at the start with an empty code (0), is rejected.
  const int at = text.lastIndexOf(QLatin1Char(':'));
  if (at <= 0) {
    *error = QStringLiteral("VARENR:ANTALL ventet");
    return false;
  }
  line->productcode = text.left(at);
  // Any fault in the quantity text comes from ParseInputNumber through error.
  return ParseInputNumber(text.mid(at + 1), &line->quantity, error);
}

// --line may be repeated, and each value is parsed in order. The first bad one stops with a
// message, leaving the lines already appended in place.
bool ParseLines(const Args& a, QList<sales::OrderLineRequest>* lines) {
  for (const QString& l : a.values(QStringLiteral("--line"))) {
    sales::OrderLineRequest r;
    QString why;
    if (!ParseLine(l, &r, &why)) {
      Err(QStringLiteral("Feil i --line ") + l + QStringLiteral(": ") + why);
      return false;
    }
    *lines << r;
  }
  return true;
}

namespace {

// Printed for wrong use of orders and registered as its help.
const char* const kOrdersHelp =
    "  orders create --company ID [--line VARENR:ANTALL]...   ny ordre, skriver ordrenummeret\n"
    "  orders deliver NUMMER [--as-registered]                 lever hele ordren (eller som registrert)\n"
    "  orders invoice NUMMER                                   ordren blir faktura, skriver fakturanummeret\n"
    "      innlogging som ansatt: --user NAVN (--password PASSORD | --password-file FIL)\n"
    "      [--server VERT [--port N] | --socket STI] [--database NAVN] [--settings FIL]\n";
const char* const kInvoicesHelp =
    "  invoices approve NUMMER                                 godkjenn og poster fakturaen\n"
    "  invoices pay NUMMER [--amount BELØP] [--date ÅÅÅÅ-MM-DD] [--allow-overpayment]\n"
    "      registrer betalingen og posteringen (uten --amount: det som gjenstår; mindre gir\n"
    "      delbetaling, mer avvises uten --allow-overpayment)\n"
    "  invoices ehf NUMMER --out FIL [--bis3]                   fakturaen som EHF-dokument, med --bis3\n"
    "      som EHF 3 (Peppol BIS Billing 3.0); mangler org.nr. eller kontonummer, skrives ingenting\n"
    "      innlogging som for orders\n";

int OrdersUsage() {
  Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kOrdersHelp));
  return kUsage;
}

int cmdOrders(const Args& a) {
  const QString action = a.positional.value(1);
  const QString number = a.positional.value(2);
  if (action == QLatin1String("create")) {
    bool ok = false;
    // A missing or non-numeric --company fails toLongLong, and that, like 0 or less, is wrong
    // usage.
    const qint64 company = a.value(QStringLiteral("--company")).toLongLong(&ok);
    if (!ok || company <= 0) return OrdersUsage();
    QList<sales::OrderLineRequest> lines;
    // Lines are checked before the login, so faults in the script cost no database connection.
    if (!ParseLines(a, &lines)) return kUsage;
    // An order from a script without a single line is a fault in the script.
    if (lines.isEmpty()) {
      Err(QStringLiteral("orders create trenger minst én --line VARENR:ANTALL"));
      return kUsage;
    }
    db::DatabaseModule dm;
    if (!Open(a, dm)) return kFailed;
    if (!Allowed({QStringLiteral("orders"), QStringLiteral("items")}, QLatin1Char('W'), QStringLiteral("ny ordre")))
      return kFailed;
    sales::NewOrderResult made;
    QString error;
    if (!sales::CreateOrder(dm, company, lines, &made, &error)) {
      Err(error);
      return kFailed;
    }
    // Only the number goes to stdout, so a script can capture it.
    Out(made.number);
    return kOk;
  }
  // deliver and invoice both need the order number.
  if ((action != QLatin1String("deliver") && action != QLatin1String("invoice")) || number.isEmpty())
    return OrdersUsage();
  db::DatabaseModule dm;
  if (!Open(a, dm)) return kFailed;
  if (action == QLatin1String("deliver")) {
    if (!Allowed({QStringLiteral("items")}, QLatin1Char('W'), QStringLiteral("levering"))) return kFailed;
    if (!Select(dm, sales::DocumentKind::Order, number, QStringLiteral("ordre"))) return kFailed;
    int booked = 0;
    // Without --as-registered the whole order is delivered. booked tells whether anything new
    // reached the stock.
    if (!DeliverCurrentOrder(dm, number, !a.has(QStringLiteral("--as-registered")), &booked)) return kFailed;
    // Another delivery of the same order may have booked it all a moment ago.
    Out(booked > 0 ? QStringLiteral("Ordre %1 er levert").arg(number)
                   : QStringLiteral("Ordre %1: ingenting nytt å levere, lageret er uendret").arg(number));
    return kOk;
  }
  if (!Allowed({QStringLiteral("orders"), QStringLiteral("invoice"), QStringLiteral("items")}, QLatin1Char('W'),
               QStringLiteral("fakturering")))
    return kFailed;
  if (!Select(dm, sales::DocumentKind::Order, number, QStringLiteral("ordre"))) return kFailed;
  sales::OrderInvoiceResult r;
  // ShowFailure reports a failed invoicing itself.
  if (!ShowFailure(sales::InvoiceOrder(dm, &r))) return kFailed;
  // An invoiceId of 0 means there was nothing to invoice. The message goes through ShowMessage,
  // which the console dialogs of main send to stderr, and the run fails.
  if (r.invoiceId == 0) {
    ShowMessage(QStringLiteral("Faktura"), QString::fromUtf8(sales::kNothingToInvoice));
    return kFailed;
  }
  Out(r.invoiceNumber);
  return kOk;
}

// "Faktura <n> er <done>, postering <no>: <sum> fra konto <a> til konto <b>"
QString postedText(const QString& number, const QString& done, const sales::PostingResult& posted) {
  return QStringLiteral("Faktura %1 er %2, postering %3: %4 fra konto %5 til konto %6")
      .arg(number, done)
      .arg(posted.entryno)
      .arg(posted.sum, 0, 'f', 2)
      .arg(posted.fromAccount)
      .arg(posted.toAccount);
}

int cmdInvoices(const Args& a) {
  const QString action = a.positional.value(1);
  const QString number = a.positional.value(2);
  // ehf is handed over whole to InvoiceEhf, before the checks below.
  if (action == QLatin1String("ehf")) return InvoiceEhf(a);
  if ((action != QLatin1String("approve") && action != QLatin1String("pay")) || number.isEmpty()) {
    Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kInvoicesHelp));
    return kUsage;
  }
  sales::InvoicePayment payment;
  // amount records whether --amount was given and valid; a bad amount stops as wrong usage before
  // any login.
  bool amount = false;
  double sum = 0;
  QDate date;
  if (action == QLatin1String("pay")) {
    if (a.has(QStringLiteral("--amount"))) {
      amount = sales::ParsePaymentAmount(a.value(QStringLiteral("--amount")), &sum);
      if (!amount) {
        Err(QStringLiteral("Feil beløp: «") + a.value(QStringLiteral("--amount")) + QStringLiteral("». ") +
            QString::fromUtf8(sales::kBadPaymentAmount) + QStringLiteral("\nBruk:\n") + QString::fromUtf8(kInvoicesHelp));
        return kUsage;
      }
    }
    if (a.has(QStringLiteral("--date"))) {
      QString why;
      // An invalid --date is wrong usage; without the option, date stays null and the default date
      // is kept.
      if (!ParseInputDate(a.value(QStringLiteral("--date")), &date, &why)) {
        Err(QStringLiteral("Feil dato: ") + why);
        return kUsage;
      }
    }
  }
  db::DatabaseModule dm;
  if (!Open(a, dm)) return kFailed;
  // Both actions post, so both need write rights on the invoice and the entries; only the wording
  // differs.
  if (!Allowed({QStringLiteral("invoice"), QStringLiteral("entries")}, QLatin1Char('W'),
               action == QLatin1String("pay") ? QStringLiteral("betaling") : QStringLiteral("godkjenning")))
    return kFailed;
  if (!Select(dm, sales::DocumentKind::Invoice, number, QStringLiteral("faktura"))) return kFailed;
  sales::PostingResult posted;
  if (action == QLatin1String("approve")) {
    if (!ShowFailure(sales::ApproveInvoice(dm, &posted))) return kFailed;
    Out(postedText(number, QStringLiteral("godkjent"), posted));
    return kOk;
  }
  // The defaults come first, so --amount and --date replace only their own field.
  payment = sales::PaymentDefaults(dm);
  if (amount) payment.sum = sum;
  if (date.isValid()) payment.date = date;
  // An amount above what is due goes through only with --allow-overpayment.
  if (!ShowFailure(sales::PayInvoice(dm, payment, &posted, a.has(QStringLiteral("--allow-overpayment"))))) return kFailed;
  // A partial payment also shows the total paid so far and the amount due.
  Out(posted.paid ? postedText(number, QStringLiteral("betalt"), posted)
                  : postedText(number, QStringLiteral("delbetalt"), posted) +
                        QStringLiteral(" (betalt i alt %1 av %2)")
                            .arg(posted.paidInAll, 0, 'f', 2)
                            .arg(payment.due, 0, 'f', 2));
  return kOk;
}

// One file registers both areas, orders and invoices, with their options that take a value, at
// static initialisation.
const int registered = [] {
  AddValueOptions({QStringLiteral("--company"), QStringLiteral("--line"), QStringLiteral("--amount"),
                   QStringLiteral("--date"), QStringLiteral("--out")});
  RegisterCommand({QStringLiteral("orders"), QString::fromUtf8(kOrdersHelp), cmdOrders});
  RegisterCommand({QStringLiteral("invoices"), QString::fromUtf8(kInvoicesHelp), cmdInvoices});
  return 0;
}();

}  // namespace
}  // namespace bedrivo::cli
