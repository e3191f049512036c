#pragma once
// Invoices: statuses and their rules, approval with its posting, payment with its posting,
// credit notes, reminders and "Merk som kreditert". The operations work on the current
// record of InvoiceTable (the record screen's invoice, or one put there by SelectDocument),
// ask no question of their own unless said (the screens ask the questions named here
// first) and return what went wrong as their Outcome's text, for the caller to show.
//
// Postings. Approval of an invoice posts from "PosteringKontoFaktura" (sales) to
// "PosteringKontoFordring" (receivables); approval of a credit note the other way round.
// The payment posts from "PosteringKontoFordring" to "PosteringKontoBank". So an approved
// invoice and its payment leave the receivables account where it was before the invoice.
// The amount is |ordertotal|, or |lockedprice| for a fixed-price invoice (pricelock 1).
#include "foundation/outcome.h"
#include "registers/sales/status_rules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cmath>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// The statuses of the drop-down, in order: "Ikke fakturert", "Fakturert", "Betalt",
// "Forfalt", "Purring", "Feil", "Kreditnota", "Kreditert".
QStringList InvoiceStatuses();

// Totals follow the lines only for "Ikke fakturert" and a credit note not yet approved
// (payd other than 1); a posted invoice keeps what was posted.
bool InvoiceTotalsFrozen(const QString& status, int payd);
// The approval question is asked (and approval runs) only for "Ikke fakturert" and a credit
// note not yet approved: never a second posting.
bool InvoiceNeedsApproval(const QString& status, int payd);
// Only "Ikke fakturert" invoices are edited, and only they are deleted.
bool InvoiceEditable(const QString& status);
bool InvoiceDeletable(const QString& status);
// The pay button and "Betal faktura": approved (not "Ikke fakturert") and unpaid (payd <= 0).
bool InvoicePayable(const QString& status, int payd);
// The reminder button: due date before today and payd <= 0, not "Ikke fakturert".
bool InvoiceRemindable(const QString& status, const QDate& paymentdate, int payd, const QDate& today = QDate::currentDate());

// "Ny" of the invoice list: a row being edited is saved first, then a new invoice is
// inserted and saved at once (number, defaults) and left in edit state as the current
// record. Returns its id; 0 when it could not be made.
qint64 NewInvoice(db::DatabaseModule& dm);

// The posting of an approval or a payment as saved.
struct PostingResult {
  qint64 entryId = 0;
  qint64 entryno = 0;
  double sum = 0, vatsum = 0;
  int fromAccount = 0, toAccount = 0;
  // A payment: sum_paid after it, and whether that made the invoice "Betalt".
  double paidInAll = 0;
  bool paid = false;
};

// Approval ("Godkjenne faktura?" answered yes after the printout, "Fakturert" chosen by
// hand, or `invoices approve`): for an invoice that InvoiceNeedsApproval, in one
// transaction: an "Ikke fakturert" invoice has its totals summed from its lines first; the
// posting is saved (entrydate today, the invoice's company, subject as text, vatcode,
// project, subproject, equipment, invoice number; vatsum by the posting's own rule), then
// the invoice with status "Fakturert" (a credit note keeps "Kreditnota" and gets payd 1).
// Any other status is refused with kAlreadyApproved and nothing posted; so is an empty or
// unusable "PosteringKontoFaktura"/"PosteringKontoFordring" (the message names it). The
// screen then shows the posting (result->entryId).
Outcome ApproveInvoice(db::DatabaseModule& dm, PostingResult* result);
inline constexpr const char* kApproveQuestion = "Godkjenne faktura?";
inline constexpr const char* kAlreadyApproved = "Fakturaen er allerede godkjent og postert.";

// The amount an invoice is paid against: what its approval posted, |lockedprice| for a
// fixed price (pricelock 1), else |ordertotal|.
double AmountDue(double ordertotal, int pricelock, double lockedprice);

// A typed payment amount: digits with "," or "." as decimal mark (blanks between
// thousands allowed), rounded to cents, above 0. Letters, an empty text, 0 and negative
// amounts are refused.
bool ParsePaymentAmount(const QString& text, double* amount);
inline constexpr const char* kBadPaymentAmount = "Beløpet må være et tall større enn 0.";

// The payment window "Innbetaling faktura" ("Innbetaling faktura nr.: <ordernumber>"): its
// values prefilled from the current invoice (entrydate today; sum what is left to pay of
// AmountDue after earlier part payments (sum_paid); vatsum its VAT; text "Betaling faktura
// <ordernumber>"; INN "PosteringKontoBank", UT "PosteringKontoFordring").
struct InvoicePayment {
  QDate date;
  qint64 companyid = 0;
  QString invoiceno;
  double sum = 0, vatsum = 0;
  int vatcode = 0;
  QString text;
  int toAccount = 0, fromAccount = 0;  // 0: the setting
  double due = 0, paidBefore = 0;      // AmountDue and sum_paid when the window opened
  // "Betalt" chosen by hand on an "Ikke fakturert" invoice: its approval is posted first,
  // in the same transaction, so the payment never leaves receivables without its invoice.
  bool approveFirst = false;
  double inclVat() const { return sum + vatsum; }  // "Inkl. MVA:"
  // The amount would take sum_paid above the amount due.
  bool overpays() const { return std::llround((paidBefore + sum) * 100) > std::llround(due * 100); }
};
InvoicePayment PaymentDefaults(db::DatabaseModule& dm);
QString PaymentCaption(const QString& ordernumber);

// "Godkjenn betaling": for an InvoicePayable invoice, in one transaction (the invoice's
// row locked): the posting of the amount is saved (vatsum by its own rule) and added to
// sum_paid; when sum_paid reaches AmountDue (to the cent) the invoice gets status
// "Betalt", payd 1 and paymentdate := the posting's date, otherwise status and due date
// stay (a part payment; the invoice stays outstanding). Refused, nothing saved: an
// amount not above 0 (kBadPaymentAmount), one that would take sum_paid above the amount
// due unless allowOverpayment (kOverpayment), accounts that are not whole numbers above 0
// (an account of 0 means the setting, which must then be set), an invoice not payable
// (kNotPayable).
Outcome PayInvoice(db::DatabaseModule& dm, const InvoicePayment& payment, PostingResult* result,
                bool allowOverpayment = false);
inline constexpr const char* kNotPayable = "Fakturaen kan ikke betales: den er ikke godkjent, eller allerede betalt.";
inline constexpr const char* kOverpayment = "Betalingen gir %1 betalt, mer enn fakturabeløpet %2.";
inline constexpr const char* kOverpaymentQuestion = "Beløpet er mer enn det som gjenstår å betale. Registrere overbetalingen?";

// "Kreditnota" chosen in the status drop-down of an "Ikke fakturert" invoice: every line with
// itemcount > 0 gets -itemcount (sums following), the totals are summed again and the invoice
// is saved as "Kreditnota", in one transaction. When some of those lines also belong to an
// order, kSharedLinesQuestion is asked first (default no); "no" changes nothing and returns
// a stopped outcome (no text). Other statuses: refused.
Outcome MakeCreditNote(db::DatabaseModule& dm);
inline constexpr const char* kSharedLinesQuestion =
    "Varelinjene på denne fakturaen hører også til en ordre, og antallet blir negativt også der. Lage kreditnota?";

// After a reminder printout that succeeded: status "Purring"; the first reminder fills
// remaindersum1/remainderdate1, later ones remaindersum2/remainderdate2 (fee ReminderFee(),
// date today); saved. Refused for "Ikke fakturert".
Outcome RecordReminder(db::DatabaseModule& dm);
// "PurreGebyr", or 62 when that is 0 (or not a number).
double ReminderFee();

// "Merk som kreditert" (after kMarkCreditedQuestion): status "Kreditert", payd 1, saved.
Outcome MarkInvoiceCredited(db::DatabaseModule& dm);
inline constexpr const char* kMarkCreditedQuestion = "Vil du merke denne som kreditert?";

}  // namespace bedrivo::sales
