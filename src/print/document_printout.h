#pragma once
// The printouts of the sales and purchase documents: order (confirmation, description,
// credit order), invoice (credit note, reminder), offer, purchase order, packing slip and
// picking list. Each reads its rows once through a DocumentSource and then becomes the
// engine's ReportProc, so the preview can repaint and print it again.
#include "print/document_source.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::print {

enum class Printout { Order, Invoice, Offer, PurchaseOrder, PackingSlip, PickingList };

// The choices the print dialogs make before a document printout runs.
struct DocPrintOptions {
  QString Title;                 // the document title the header draws ("ORDREBEKREFTELSE", …)
  bool ShowPrices = true;
  bool CostPrices = false;
  bool SectionSums = false;
  bool SkipNoPrice = false;
  bool AlwaysSectionHeading = false;
  bool OwnSort = false;
  QStringList OwnOrder;          // the screen's line order, used with OwnSort
  bool ShowDetails = false;
  bool StripCodePrefix = false;
  bool AddStandardText = false;
  QStringList StandardText;      // the offer dialog's standard text
  bool ReminderMode = false;
  bool DayWeekConvert = false;
  int DeliveryPrintType = 0;     // packing slip: 0 all lines, 1 the current line's section, 2 the current line
  int CurrentLineId = 0;
};

// The process-wide options the dialogs set.
DocPrintOptions& PrintOptions();

// Reads document id and makes its printout the engine's current one: Engine().PrintTitle
// becomes the job title ("O<n>", "F<n>", "F<n>_PURRING", "T<n>", "B<n>", "OP<n>", "OPL<n>")
// and ReportProc draws it. Options are taken from PrintOptions(), then the one-shot
// options are cleared as the dialogs expect. False with *error when the rows cannot be read.
bool PrepareDocumentPrintout(DocumentSource& source, Printout printout, int id, QString* error);

// The options the order and invoice screens' "Utskrift" use: an order as its
// confirmation ("KREDITORDRE" for a credit order) with prices; an invoice with prices
// unless its price is locked.
DocPrintOptions OrderScreenOptions(const QString& status);
DocPrintOptions InvoiceScreenOptions(bool priceLocked);

// What "Utskrift" on the order or invoice screen prepares: the screen's options for the
// document (OrderScreenOptions / InvoiceScreenOptions), then PrepareDocumentPrintout.
bool PrepareScreenPrintout(DocumentSource& source, Printout printout, int id, QString* error);

// A document printout read from its source and ready to draw, not yet the engine's.
struct PreparedPrintout {
  QString JobTitle;
  std::function<void()> Paint;
};

// What PrepareScreenPrintout reads, without touching the engine or the dialogs' shared
// options (PrintOptions()): batch work reads the next document on one thread while
// another prints. False with *error when the rows cannot be read.
bool ReadScreenPrintout(DocumentSource& source, Printout printout, int id, PreparedPrintout* prepared, QString* error);
// Makes a read printout the engine's current one (PrintTitle and ReportProc).
void UsePrintout(const PreparedPrintout& prepared);

// The job title of a printout of a document number.
QString DocumentJobTitle(Printout printout, const QString& number, bool reminder = false);

// An offer's delivery date as the delivery time the offer prints (from today).
QString DeliveryTimeText(const QDate& date, bool dayWeekConvert, const QDate& today = QDate::currentDate());

}  // namespace bedrivo::print
