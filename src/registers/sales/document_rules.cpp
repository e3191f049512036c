/*
 * Installs callbacks on the data module's four document datasets. Each kind gets three numbering
 * steps that share one NumberingState: before insert the next number is peeked, the new record
 * shows it, and before the insert is written it is drawn again under the counter lock. Each table
 * also gets lookups, new-record defaults and a delete confirmation, and invoices get a calculated
 * sum including VAT. A property flag on OrderTable makes repeated calls do nothing.
 */
#include "registers/sales/document_rules.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/document_numbers.h"
#include "registers/sales/due_date.h"
#include "registers/sales/invoice_settings.h"
#include "registers/sales/invoices.h"
#include "registers/sales/line_support.h"
#include "registers/sales/orders.h"

#include <QDate>
#include <QStringList>
#include <memory>

namespace bedrivo::sales {

namespace {

// Carries the peeked number from beforeInsert to newRecord within one insert of one kind. A value
// of 0 means no number was peeked.
struct NumberingState {
  qint64 next = 0;
};

void installNumbering(db::DatabaseModule& dm, DocumentKind kind) {
  db::Dataset& table = DocumentTable(dm, kind);
  // The state is held in a shared_ptr because the lambdas capture by value ([=]) and must all see
  // the same state. Each kind gets its own state.
  auto state = std::make_shared<NumberingState>();
  // The lambdas outlive this call and hold the module's connection by pointer, so the module must
  // outlive the datasets' rules.
  db::Connection* c = &dm.connection();
  const QString tableName = DocumentTableName(kind);
  db::Dataset::Rules& r = table.rules();

  // The number the new record shows; drawn again when it is saved.
  r.beforeInsert.push_back([=](db::Dataset&) {
    // Reset first, so that a skipped or failed peek never leaves the number of an earlier insert
    // behind.
    state->next = 0;
    // While an import is running into the table, no number is peeked and the imported rows keep
    // their own.
    if (App().IsImportRunning(tableName)) return true;
    QString error;
    if (!NextDocumentNumber(*c, kind, &state->next, &error)) {
      ShowFailure(NumberFailureText(error));
      // Returning false stops the insert before a new record is made.
      return false;
    }
    return true;
  });
  r.newRecord.push_back([=](db::Dataset& d) {
    // When next is 0 (import or no peek), ordernumber is left as it is.
    if (state->next > 0) d.setValue(QStringLiteral("ordernumber"), QString::number(state->next));
  });
  // Drawn again in the save's transaction from the kind's counter row: the number another
  // workstation took meanwhile is never used twice.
  r.beforeWrite.push_back([=](db::Dataset& d) {
    // Only inserts are renumbered, so editing an existing document never changes its number.
    if (d.state() != db::Dataset::State::Insert || App().IsImportRunning(tableName)) return true;
    QString error;
    qint64 next = 0;
    if (!DrawDocumentNumber(*c, kind, &next, &error)) {
      ShowFailure(NumberFailureText(error));
      return false;
    }
    // This overwrites the number shown. For example, if 105 was shown but another workstation
    // saved 105 first, the draw gives 106 and this record is saved as 106.
    d.setValue(QStringLiteral("ordernumber"), QString::number(next));
    return true;
  });
}

// "Slette <noun> «<nr> <firma>»?" for the document the dataset is on.
QString deleteDocumentQuestion(const QString& noun, db::Dataset& d) {
  // companyname is the lookup field. When the lookup is empty, the name is read from the company
  // table by id.
  QString company = d.value(QStringLiteral("companyname")).toString();
  const qint64 companyId = d.value(QStringLiteral("companyid")).toLongLong();
  db::Result r;
  // If the query fails or finds no row, the question is asked without a company name.
  if (company.isEmpty() && companyId > 0 &&
      d.connection().queryParams(QStringLiteral("SELECT companyname FROM company WHERE id=?"), {companyId}, r) &&
      r.rowCount() > 0)
    company = r.value(0, 0).toString();
  QStringList named;
  // Empty parts are dropped, so a missing company leaves no stray space: "Slette ordren «1023»?".
  for (const QString& part : {d.value(QStringLiteral("ordernumber")).toString().trimmed(), company.trimmed()})
    if (!part.isEmpty()) named << part;
  return QStringLiteral("Slette %1 «%2»?").arg(noun, named.join(QLatin1Char(' ')));
}

void addDocumentLookups(db::DatabaseModule& dm, db::Dataset& table) {
  table.addLookupField(QStringLiteral("companyname"), QStringLiteral("companyid"), &dm.CompanyQS(), QStringLiteral("id"),
                       QStringLiteral("companyname"));
  table.addLookupField(QStringLiteral("contact_ex"), QStringLiteral("external_contact"), &dm.ContactQS(),
                       QStringLiteral("id"), QStringLiteral("realname"));
  table.addLookupField(QStringLiteral("contact_int"), QStringLiteral("userid"), &dm.UserQS(), QStringLiteral("id"),
                       QStringLiteral("realname"));
  // This sets how many decimals are shown for these money columns; stored values are not changed.
  for (const char* money : {"ordertotal", "ordercost", "orderVAT", "lockedprice", "profit"})
    table.setDisplayDecimals(QString::fromLatin1(money), 2);
}

}  // namespace

void InstallDocumentRules(db::DatabaseModule& dm) {
  // Without this flag, a second call would push every callback again, so numbers would be drawn
  // twice and questions asked twice.
  if (dm.OrderTable().property("bedrivo.documentRules").toBool()) return;
  dm.OrderTable().setProperty("bedrivo.documentRules", true);
  for (DocumentKind k : {DocumentKind::Order, DocumentKind::Invoice, DocumentKind::Offer, DocumentKind::PurchaseOrder})
    installNumbering(dm, k);

  db::Dataset& orders = dm.OrderTable();
  addDocumentLookups(dm, orders);
  orders.rules().newRecord.push_back([](db::Dataset& d) {
    const CurrentUserValues& u = App().user;
    d.setValue(QStringLiteral("orderdate"), QDate::currentDate());
    d.setValue(QStringLiteral("userid"), u.CurrentUserId);
    d.setValue(QStringLiteral("status"), QString::fromUtf8(kOrderNew));
    d.setValue(QStringLiteral("department"), u.CurrentUserDepartment);
    d.setValue(QStringLiteral("vatcode"), 0);
    d.setValue(QStringLiteral("external_contact"), 0);
  });
  // Asked before the insale rule's deletion, which runs in this list after it.
  orders.rules().beforeDelete.push_back([](db::Dataset& d) {
    // AskYesNo defaults to no. With ConfirmDeletes off, the delete goes ahead without a question.
    return !App().rules.ConfirmDeletes || AskYesNo(DeleteOrderQuestion(d), false);
  });

  db::Dataset& offers = dm.OfferTable();
  addDocumentLookups(dm, offers);
  offers.rules().newRecord.push_back([](db::Dataset& d) {
    const CurrentUserValues& u = App().user;
    d.setValue(QStringLiteral("orderdate"), QDate::currentDate());
    d.setValue(QStringLiteral("userid"), u.CurrentUserId);
    d.setValue(QStringLiteral("status"), QString::fromUtf8(kOfferNotSent));
    d.setValue(QStringLiteral("department"), u.CurrentUserDepartment);
    d.setValue(QStringLiteral("vatcode"), 0);
    d.setValue(QStringLiteral("external_contact"), 0);
  });
  offers.rules().beforeDelete.push_back([](db::Dataset& d) {
    return !App().rules.ConfirmDeletes || AskYesNo(deleteDocumentQuestion(QStringLiteral("tilbudet"), d), false);
  });

  // A purchase order is delivered to us: its address is our own.
  db::Dataset& purchases = dm.POTable();
  addDocumentLookups(dm, purchases);
  purchases.rules().newRecord.push_back([](db::Dataset& d) {
    const CurrentUserValues& u = App().user;
    d.setValue(QStringLiteral("orderdate"), QDate::currentDate());
    d.setValue(QStringLiteral("userid"), u.CurrentUserId);
    d.setValue(QStringLiteral("status"), QString::fromUtf8(kPoNotOrdered));
    d.setValue(QStringLiteral("department"), u.CurrentUserDepartment);
    d.setValue(QStringLiteral("vatcode"), 0);
    d.setValue(QStringLiteral("deliveryaddress"), OwnDeliveryAddress());
  });
  purchases.rules().beforeDelete.push_back([](db::Dataset& d) {
    return !App().rules.ConfirmDeletes || AskYesNo(deleteDocumentQuestion(QStringLiteral("bestillingen"), d), false);
  });

  db::Dataset& invoices = dm.InvoiceTable();
  addDocumentLookups(dm, invoices);
  // SumInclVAT is not stored; the calcFields callback below fills it for each row.
  invoices.addCalculatedField(QStringLiteral("SumInclVAT"), db::FieldKind::Float);
  invoices.setDisplayDecimals(QStringLiteral("SumInclVAT"), 2);
  invoices.rules().newRecord.push_back([](db::Dataset& d) {
    const CurrentUserValues& u = App().user;
    const QDate today = QDate::currentDate();
    const QString terms = SettingText(QString::fromLatin1(kInvoiceDaysKey));
    d.setValue(QStringLiteral("orderdate"), today);
    d.setValue(QStringLiteral("userid"), u.CurrentUserId);
    d.setValue(QStringLiteral("status"), QString::fromUtf8(kInvoiceNew));
    d.setValue(QStringLiteral("department"), u.CurrentUserDepartment);
    d.setValue(QStringLiteral("vatcode"), 0);
    d.setValue(QStringLiteral("payment"), terms);
    d.setValue(QStringLiteral("deliverydate"), today);
    // The due date is derived from the same terms text that is stored in payment, counted from
    // today.
    d.setValue(QStringLiteral("paymentdate"), DueDate(today, terms));
    d.setValue(QStringLiteral("currency"), QStringLiteral("NOK"));
  });
  invoices.rules().calcFields.push_back([](db::Dataset& d) {
    d.setValue(QStringLiteral("SumInclVAT"),
               Num(d, QStringLiteral("ordertotal")) + Num(d, QStringLiteral("orderVAT")));
  });
  // Posted invoices stay: only "Ikke fakturert" is ever deleted.
  invoices.rules().beforeDelete.push_back([](db::Dataset& d) {
    // Returning false here shows no message; any message is left to the caller.
    if (!InvoiceDeletable(d.value(QStringLiteral("status")).toString())) return false;
    if (!App().rules.ConfirmDeletes) return true;
    return AskYesNo(DeleteInvoiceQuestion(d), false);
  });
}

QString OwnDeliveryAddress() {
  const auto own = [](const char* key) { return SettingText(QString::fromLatin1(key)); };
  // Produces five settings on four lines separated by CR LF, with the postal code and place
  // sharing the last line after a space.
  return own("Firma_Navn") + QStringLiteral("\r\n") + own("Firma_PostAdresse") + QStringLiteral("\r\n") +
         own("Firma_GateAdresse") + QStringLiteral("\r\n") + own("Firma_PostNr") + QLatin1Char(' ') +
         own("Firma_PostSted");
}

QString DeleteInvoiceQuestion(db::Dataset& invoice) {
  return deleteDocumentQuestion(QStringLiteral("fakturaen"), invoice);
}
QString DeleteOrderQuestion(db::Dataset& order) { return deleteDocumentQuestion(QStringLiteral("ordren"), order); }

}  // namespace bedrivo::sales
