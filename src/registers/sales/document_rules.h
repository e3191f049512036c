#pragma once
// The record rules of the document tables (OrderTable, InvoiceTable, OfferTable, POTable),
// installed on the data module by InstallSalesRules, so that the screens' inserts and the
// batch operations number and fill documents alike.
//
// - Before insert: unless an import is running into the table, the next number is read;
//   a number that is not a whole number shows "FEIL" and the insert does not start.
// - New record: the header defaults; ordernumber := the next number. Orders: orderdate :=
//   today, userid := CurrentUserId, status "Ikke startet", department :=
//   CurrentUserDepartment, vatcode 0, external_contact 0. Invoices: orderdate and
//   deliverydate := today, userid, status "Ikke fakturert", department, vatcode 0,
//   payment := "FakturaDager", paymentdate := its due date from today, currency "NOK".
//   Offers: orderdate, userid, status "Ikke utsendt", department, vatcode 0,
//   external_contact 0. Purchase orders: orderdate, userid, status "Ikke bestilt",
//   department, vatcode 0, deliveryaddress := OwnDeliveryAddress(). Offers and purchase
//   orders ask "Slette tilbudet/bestillingen «<nr> <firma>»?" before a delete (ConfirmDeletes).
// - Before save of a new row: the number is drawn again under the numbering lock (the lock
//   is released once the row is written or the insert given up), so a number taken by
//   another workstation meanwhile is not used twice.
// - Invoices: before delete refuses every status but "Ikke fakturert" (silently; the list
//   says "Kan ikke slette denne fakturaen." itself), then asks "Slette fakturaen «<nr>
//   <firma>»?" (default no) while ConfirmDeletes is on; calculated SumInclVAT := ordertotal + orderVAT;
//   looked-up companyname, contact_ex, contact_int (also on orders).
// - Orders: before delete asks "Slette ordren «<nr> <firma>»?" (default no) while
//   ConfirmDeletes is on, before the deletion that releases what the lines hold.
#include <QString>

namespace bedrivo::db {
class Dataset;
class DatabaseModule;
}

namespace bedrivo::sales {

void InstallDocumentRules(db::DatabaseModule& dm);

// The delete questions name the document shown: its number and company ("Slette fakturaen
// «1023 Fjord Sjømat AS»?"); the company's name is read when the lookup has none.
QString DeleteInvoiceQuestion(db::Dataset& invoice);
// Our own address from the settings, the delivery address of a new purchase order:
// "Firma_Navn", "Firma_PostAdresse", "Firma_GateAdresse" on lines of their own (CR LF),
// then "Firma_PostNr" and "Firma_PostSted".
QString OwnDeliveryAddress();
QString DeleteOrderQuestion(db::Dataset& order);
inline constexpr const char* kCannotDeleteInvoice = "Kan ikke slette denne fakturaen.";

}  // namespace bedrivo::sales
