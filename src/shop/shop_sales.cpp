/*
 * Runs the counter sale. A sale number is drawn from the counter, and the items table shows that
 * sale's lines. Lines are added from quick buttons or by product code. Paying the sale marks its
 * lines with the payment method, takes the goods out of stock and posts ledger entries. Cancelling
 * deletes the unpaid lines and can hand the number back. The open sale is
 * App().doc.CurrentSaleNumber, which ShowSale sets. AddQuickLine and AddProductByCode need it to
 * be positive. The header mark "1" or "2" written by PaySale is what the totals, the receipt and
 * the cash report read.
 */
#include "shop/shop_sales.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/number_counters.h"
#include "db/transaction_retry.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "registers/ledger/entries.h"
#include "registers/ledger/vat_rates.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"

#include <QMap>
#include <cmath>

namespace bedrivo::shop {

namespace {

// For example, key("CashType", 3) gives "CashType3", one set of settings keys per quick button.
QString key(const char* name, int n) { return QString::fromLatin1(name) + QString::number(n); }

// The header values that count as paid. PaySale and CancelSale leave lines with these marks alone.
QString paidMarks() { return QStringLiteral("('1','2')"); }

}  // namespace

QString SaleLinesCondition() {
  // Has one placeholder, the sale number. The line must belong to no order, invoice, offer or
  // purchase order, the same filter the cash report uses.
  return QStringLiteral("usertag=? AND COALESCE(orderid,0)=0 AND COALESCE(invoiceid,0)=0 AND COALESCE(offerid,0)=0 "
                        "AND COALESCE(poid,0)=0");
}

bool HighestSaleNumber(db::Connection& c, qint64* number, QString* error) {
  return db::LastNumberInTable(c, QString::fromLatin1(kSaleKind), number, error);
}

// Draws the next number and lifts it above floor when needed. For example, floor 500 and a drawn
// 480 give 501, and the counter is set to 501 so the next draw continues from there.
Outcome NewSaleNumber(db::Connection& c, qint64 floor, qint64* number) {
  QString why;
  const bool ok = db::RunTransaction(
      c, QStringLiteral("Nytt salgsnummer"),
      [&](QString* failed) {
        qint64 n = 0;
        if (!db::DrawNumber(c, QString::fromLatin1(kSaleKind), &n, failed)) return;
        if (n <= floor) {
          n = floor + 1;
          if (!c.execParams(QStringLiteral("UPDATE counters SET lastnumber=? WHERE kind=?"),
                            {n, QString::fromLatin1(kSaleKind)}))
            *failed = c.lastError();
        }
        *number = n;
      },
      {}, &why);
  if (!ok) return Outcome::Failed(QStringLiteral("Kan ikke ta et nytt salgsnummer: ") + why);
  return Outcome::Done();
}

bool ShowSale(db::DatabaseModule& dm, qint64 sale) {
  // The sale number is stored as an int. Zero or a negative number shows the filter that lists no
  // lines.
  App().doc.CurrentSaleNumber = static_cast<int>(sale);
  return sales::SetItemsFilter(dm, sale > 0 ? QStringLiteral("usertag=") + QString::number(sale)
                                            : QString::fromLatin1(sales::kNoLinesFilter));
}

// Rounds half away from zero, so 2.345 becomes 2.35 when the product is exact. Binary doubles can
// land just below the half.
double RoundToCents(double value) { return std::round(value * 100) / 100; }

QString MoneyText(double value) { return FormatThousands(12, 2, value).trimmed(); }

// Rounds to whole kroner after cent rounding: 123.49 gives 123 and 123.50 gives 124.
double CashRounding(double total) { return std::round(RoundToCents(total)); }

bool ReadSaleTotals(db::Connection& c, qint64 sale, SaleTotals* t, QString* error) {
  *t = SaleTotals();
  db::Result r;
  if (!c.queryParams(QStringLiteral("SELECT sum, VATcode, header FROM items WHERE ") + SaleLinesCondition() +
                         QStringLiteral(" ORDER BY id"),
                     {sale}, r)) {
    if (error) *error = c.lastError();
    return false;
  }
  double withVat = 0;
  for (int i = 0; i < r.rowCount(); ++i) {
    const double sum = r.value(i, 0).toDouble();
    t->sum += sum;
    withVat += ledger::WithVat(sum, r.value(i, 1));
    const QString mark = r.value(i, 2).toString();
    // method takes the mark of the last line in id order. unpaidLines counts every line whose
    // header is not exactly "1" or "2".
    t->method = mark.startsWith(QLatin1Char('1')) ? 1 : mark.startsWith(QLatin1Char('2')) ? 2 : 0;
    if (mark != QLatin1String("1") && mark != QLatin1String("2")) ++t->unpaidLines;
  }
  t->lines = r.rowCount();
  t->sum = RoundToCents(t->sum);
  t->total = RoundToCents(withVat);
  t->cashDue = CashRounding(t->total);
  return true;
}

QuickButton ReadQuickButton(int n) {
  QuickButton b;
  b.code = SettingText(key("CashType", n));
  b.text = SettingText(key("CashString", n));
  b.vatCode = static_cast<int>(SettingNumber(key("CashVAT", n)));
  b.defaultSum = SettingNumber(key("CashDefaultSum", n));
  b.costPercent = SettingNumber(key("CashCostPercent", n));
  return b;
}

void WriteQuickButton(int n, const QuickButton& b) {
  const QString std = QStringLiteral("STANDARD");
  WriteSectionString(std, key("CashType", n), b.code);
  WriteSectionString(std, key("CashString", n), b.text);
  WriteSectionString(std, key("CashVAT", n), QString::number(b.vatCode));
  // Writes up to 15 significant digits, so a value read back from the settings matches the one
  // written.
  WriteSectionString(std, key("CashDefaultSum", n), QString::number(b.defaultSum, 'g', 15));
  WriteSectionString(std, key("CashCostPercent", n), QString::number(b.costPercent, 'g', 15));
}

// Reads "amount" or "amount*count". For example, "250*3" gives amount 250 and count 3, and an
// empty amount uses the button's default sum. With a 25 % rate, 250 including VAT gives price 250
// / 125 × 100 = 200. A cost percent of 25 then gives cost 200 / 125 × 100 = 160.
Outcome PriceQuickButton(const QuickButton& b, const QString& amountText, QuickLine* line) {
  if (!ledger::IsValidVatCode(b.vatCode))
    return Outcome::Failed(QStringLiteral("Hurtigknappen «%1» har MVA-koden %2; bare 0 til 4 kan brukes.")
                               .arg(b.text)
                               .arg(b.vatCode));
  const QString text = amountText.trimmed();
  const QString amountPart = text.section(QLatin1Char('*'), 0, 0).trimmed();
  const QString countPart = text.contains(QLatin1Char('*')) ? text.section(QLatin1Char('*'), 1).trimmed() : QString();
  double amount = 0, count = 1;
  QString why;
  if (!amountPart.isEmpty() && !ParseInputNumber(amountPart, &amount, &why))
    return Outcome::Failed(QStringLiteral("Ugyldig beløp «%1»: %2").arg(amountPart, why));
  // A count is required after '*'. A count that is missing, does not parse or is zero is refused.
  if (text.contains(QLatin1Char('*')) && (!ParseInputNumber(countPart, &count, &why) || count == 0))
    return Outcome::Failed(QStringLiteral("Ugyldig antall «%1»%2").arg(countPart, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
  if (amount == 0) amount = b.defaultSum;
  // No amount and no default, or an amount that is not finite, stops quietly without an error.
  if (amount == 0 || !std::isfinite(amount)) return Outcome::Stopped();
  QuickLine l;
  l.code = b.code;
  l.text = b.text;
  l.vatCode = b.vatCode;
  l.count = count;
  l.price = amount / (ledger::VatRate(b.vatCode) + 100) * 100;
  if (b.costPercent > 0) {
    l.hasCost = true;
    l.cost = l.price / (b.costPercent + 100) * 100;
  }
  *line = l;
  return Outcome::Done();
}

namespace {

Outcome requireOpenSale() {
  if (App().doc.CurrentSaleNumber <= 0) return Outcome::Failed(QStringLiteral("Ingen salg er åpent: start et nytt salg først."));
  return Outcome::Done();
}

}  // namespace

Outcome AddQuickLine(db::DatabaseModule& dm, const QuickLine& l) {
  // Refused when no sale is open.
  if (Outcome o = requireOpenSale(); !o) return o;
  db::Dataset& items = dm.ItemsQuery();
  if (!items.isOpen() && !sales::RefreshItems(dm)) return Outcome::Failed(QStringLiteral("Kan ikke lese varelinjene."));
  // A line still being edited is saved first. If that save fails, the edit is cancelled so the
  // insert starts clean.
  if (items.isEditing() && !items.post()) {
    const QString err = items.lastError();
    items.cancel();
    return Outcome::Failed(QStringLiteral("Kan ikke lagre varelinjen: ") + err);
  }
  if (!items.insert()) return Outcome::Failed(QStringLiteral("Kan ikke legge inn varelinjen: ") + items.lastError());
  items.setValue(QStringLiteral("producttext"), l.text);
  items.setValue(QStringLiteral("productcode"), l.code);
  items.setValue(QStringLiteral("VATcode"), l.vatCode);
  items.setValue(QStringLiteral("price"), l.price);
  items.setValue(QStringLiteral("itemcount"), l.count);
  if (l.hasCost) items.setValue(QStringLiteral("cost"), l.cost);
  if (items.post()) return Outcome::Done();
  const QString err = items.lastError();
  const bool vetoed = items.lastWasVetoed();
  items.cancel();
  // A save the dataset reports as vetoed gives Stopped rather than Failed. In both cases the new
  // row is cancelled.
  return vetoed ? Outcome::Stopped() : Outcome::Failed(QStringLiteral("Kan ikke lagre varelinjen: ") + err);
}

Outcome AddProductByCode(db::DatabaseModule& dm, const QString& code, double quantity, bool* found) {
  *found = false;
  if (Outcome o = requireOpenSale(); !o) return o;
  const QString c = code.trimmed();
  // An empty code is not an error; found stays false.
  if (c.isEmpty()) return Outcome::Done();
  sales::ProductForLine p;
  // The product is looked up by EAN first, then by product code. Finding neither returns Done with
  // found false.
  if (!sales::FindProductByEan(dm, c, &p) && !sales::FindProductByCode(dm, c, &p)) return Outcome::Done();
  *found = true;
  // A counter sale has no document whose VAT code the line could take: it takes the
  // product's own (food at 15 %, say).
  db::Result vat;
  if (!dm.connection().queryParams(QStringLiteral("SELECT VATcode FROM ") + sales::ProductTableIdent(dm) +
                                       QStringLiteral(" WHERE id=?"),
                                   {p.id}, vat))
    return Outcome::Failed(QStringLiteral("Kan ikke lese varen: ") + dm.connection().lastError());
  // No product row, or a null VAT code, gives code 0.
  const int vatCode = vat.rowCount() && !vat.value(0, 0).isNull() ? vat.value(0, 0).toInt() : 0;
  if (!ledger::IsValidVatCode(vatCode)) return Outcome::Failed(ledger::BadVatCodeText(vatCode));
  // AddProductLine takes the VAT code from App().doc.CurrentVatCode. The product's code is set
  // only for this call, and the previous value is restored whatever the result.
  int& current = App().doc.CurrentVatCode;
  const int before = current;
  current = vatCode;
  const bool added = sales::AddProductLine(dm, p, true, quantity);
  current = before;
  // AddProductLine reports its own failure, so the result is Stopped and no second message is
  // shown.
  if (!added) return Outcome::Stopped();  // reported
  return Outcome::Done();
}

Outcome PaySale(db::DatabaseModule& dm, qint64 sale, PaymentMethod method, int* booked) {
  if (booked) *booked = 0;
  if (!sales::CanWriteLines())
    return Outcome::Failed(QStringLiteral("Du har ikke skrivetilgang til varelinjene: betalingen er ikke registrert."));
  if (sale <= 0) return Outcome::Failed(QStringLiteral("Ingen salg å betale."));
  int salesAccount = 0, cashAccount = 0;
  QString why;
  // Both posting accounts are checked before anything is written, so a missing account leaves the
  // sale untouched.
  if (!ledger::RequirePostingAccount(ledger::kAccountSales, &salesAccount, &why) ||
      !ledger::RequirePostingAccount(ledger::kAccountCash, &cashAccount, &why))
    return Outcome::Failed(QStringLiteral("Betalingen er ikke registrert: ") + why);
  db::WaitCursor wait;
  db::Connection& c = dm.connection();
  db::Dataset& items = dm.ItemsQuery();
  if (items.isEditing() && !items.post()) {
    const QString err = items.lastError();
    items.cancel();
    return Outcome::Failed(QStringLiteral("Kan ikke lagre varelinjen: ") + err);
  }
  const QString product = sales::ProductTableIdent(dm);
  // The header mark is the method's number. Reports and receipts read mark 1 as cash and 2 as
  // card.
  const QString mark = QString::number(static_cast<int>(method));
  const QDate today = QDate::currentDate();
  int count = 0;
  const bool ok = db::RunTransaction(
      c, QStringLiteral("Betaling av kassesalg"),
      [&](QString* failed) {
        // Counts only the lines of the body's last run, so a run that is repeated does not count
        // twice.
        count = 0;
        db::Result lines;
        // Only lines not yet paid are taken, and they are locked against another till paying the
        // same sale at the same time.
        if (!c.queryParams(QStringLiteral("SELECT id, productcode, itemcount, sum, VATcode FROM items WHERE ") +
                               SaleLinesCondition() + QStringLiteral(" AND COALESCE(header,'') NOT IN ") + paidMarks() +
                               QStringLiteral(" ORDER BY id FOR UPDATE"),
                           {sale}, lines)) {
          *failed = c.lastError();
          return;
        }
        // Product rows locked by code first: two tills selling the same goods wait, not deadlock.
        QStringList codes;
        for (int i = 0; i < lines.rowCount(); ++i)
          if (const QString code = lines.value(i, 1).toString(); !code.isEmpty() && !codes.contains(code)) codes << code;
        // Every till locks product rows in the same sorted order, so two payments that share
        // products wait for each other instead of deadlocking.
        codes.sort();
        db::Result locked;
        for (const QString& code : codes)
          if (!c.queryParams(QStringLiteral("SELECT id FROM ") + product + QStringLiteral(" WHERE productcode=? FOR UPDATE"),
                             {code}, locked)) {
            *failed = c.lastError();
            return;
          }
        QMap<int, double> byVat;
        for (int i = 0; i < lines.rowCount(); ++i) {
          const QString code = lines.value(i, 1).toString();
          const double quantity = lines.value(i, 2).toDouble();
          // Lines without a product code, or with quantity zero, change no stock. A negative
          // quantity, a return, raises the stock.
          if (!code.isEmpty() && quantity != 0 &&
              !c.execParams(QStringLiteral("UPDATE ") + product +
                                QStringLiteral(" SET instock=COALESCE(instock,0)-?, lastsale=? WHERE productcode=?"),
                            {quantity, today, code})) {
            *failed = c.lastError();
            return;
          }
          // Marks the line as fully delivered and paid; the volume is what CancelSale's note
          // relies on.
          if (!c.execParams(QStringLiteral("UPDATE items SET itemdelivered=itemcount, itemremain=0, volume=itemcount, "
                                           "header=? WHERE id=?"),
                            {mark, lines.value(i, 0)})) {
            *failed = c.lastError();
            return;
          }
          const QVariant vat = lines.value(i, 4);
          const int code_ = vat.isNull() ? 0 : vat.toInt();
          if (!ledger::IsValidVatCode(code_)) {
            *failed = ledger::BadVatCodeText(vat);
            return;
          }
          // Net sums are added up per VAT code. For example, codes 1: 200 and 3: −50 give two
          // entries. The first moves 200 from sales to cash, and the second, a return, moves 50
          // from cash to sales.
          byVat[code_] += lines.value(i, 3).toDouble();
          ++count;
        }
        for (auto it = byVat.cbegin(); it != byVat.cend(); ++it) {
          const double sum = RoundToCents(it.value());
          // A VAT code whose lines add up to zero posts nothing.
          if (sum == 0) continue;
          ledger::EntryValues e;
          e.entrydate = today;
          e.sum = std::abs(sum);
          // A sale moves the takings into the till, a return out of it.
          e.fromAccount = sum > 0 ? salesAccount : cashAccount;
          e.toAccount = sum > 0 ? cashAccount : salesAccount;
          e.vatcode = it.key();
          e.entrytext = QStringLiteral("Kassesalg nr. %1 %2").arg(sale).arg(
              method == PaymentMethod::Cash ? QStringLiteral("kontant") : QStringLiteral("kort"));
          if (ledger::InsertEntry(dm, e, failed) == 0) {
            // InsertEntry returning 0 always fails the transaction, with a generic reason when it
            // gave none.
            if (failed->isEmpty()) *failed = QStringLiteral("posteringen ble ikke lagret");
            return;
          }
        }
      },
      [&] { sales::RefreshItems(dm); }, &why);
  sales::RefreshItems(dm);
  if (!ok) return Outcome::Failed(QStringLiteral("Betalingen er ikke registrert: ") + why);
  WriteLog(QStringLiteral("Kassesalg nr. %1 betalt %2: %3 varelinjer").arg(sale).arg(mark).arg(count));
  if (booked) *booked = count;
  return Outcome::Done();
}

Outcome CancelSale(db::DatabaseModule& dm, qint64 sale, int* deleted) {
  if (deleted) *deleted = 0;
  // No sale is nothing to cancel, and that counts as success.
  if (sale <= 0) return Outcome::Done();
  if (!sales::CanWriteLines())
    return Outcome::Failed(QStringLiteral("Du har ikke skrivetilgang til varelinjene: salget er ikke avbrutt."));
  db::Connection& c = dm.connection();
  db::Dataset& items = dm.ItemsQuery();
  // A pending edit is dropped, not saved, since its lines are about to be deleted.
  if (items.isEditing()) items.cancel();
  int count = 0;
  QString why;
  const bool ok = db::RunTransaction(
      c, QStringLiteral("Avbryt kassesalg"),
      [&](QString* failed) {
        db::Result r;
        // Unpaid lines have booked nothing (volume 0), so nothing goes back to stock.
        if (!c.execParams(QStringLiteral("DELETE FROM items WHERE ") + SaleLinesCondition() +
                              QStringLiteral(" AND COALESCE(header,'') NOT IN ") + paidMarks(),
                          {sale})) {
          *failed = c.lastError();
          return;
        }
        // The number of unpaid lines deleted, reported through `deleted` only when the transaction
        // succeeds.
        count = static_cast<int>(c.affectedRows());
        // The number goes back only when it is still the last one drawn and nothing of the
        // sale is left.
        if (!c.queryParams(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=?"), {sale}, r)) {
          *failed = c.lastError();
          return;
        }
        // The counter is stepped back only when no line of the sale is left and the counter still
        // holds this sale. For example, cancelling sale 42 with the counter at 42 sets it to 41,
        // but after another till has drawn 43 nothing changes.
        if (r.value(0, 0).toLongLong() == 0 &&
            !c.execParams(QStringLiteral("UPDATE counters SET lastnumber=? WHERE kind=? AND lastnumber=?"),
                          {sale - 1, QString::fromLatin1(kSaleKind), sale}))
          *failed = c.lastError();
      },
      {}, &why);
  // The list is refreshed whether or not the cancel went through, so it shows what is in the
  // table.
  sales::RefreshItems(dm);
  if (!ok) return Outcome::Failed(QStringLiteral("Salget er ikke avbrutt: ") + why);
  if (deleted) *deleted = count;
  return Outcome::Done();
}

}  // namespace bedrivo::shop
