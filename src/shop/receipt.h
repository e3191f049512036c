#pragma once
// The receipt of a counter sale and the cash report ("KASSESALG") on the 80 mm receipt
// printer: printouts for the page engine in SmallPrinterMode. Both read everything first
// (ReadReceipt, ReadCashReport) and draw from the copy.
#include "shop/cash_report.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::shop {

struct ReceiptLine {
  QString code, text, header;
  double sum = 0, sumVat = 0, vatRate = 0;
};
struct Receipt {
  qint64 sale = 0;
  QDateTime printed;
  QList<ReceiptLine> lines;
};

// The lines of the sale, in the order they were rung up. False with *error.
bool ReadReceipt(db::Connection& c, qint64 sale, Receipt* receipt, QString* error);

// Receipt options from the settings.
struct ReceiptOptions {
  bool printVat = false, printCode = false, formFeed = false;
  QString font;
};
ReceiptOptions ReadReceiptOptions();

// Sets the engine up for the receipt: SmallPrinterMode, PrintTitle "KVITTERING" (or
// `title`), ReportProc drawing the copy made here. The caller prints (PrintNow, or the PDF
// printer) and then calls EndSmallPrinterJob.
void PrepareReceipt(const Receipt& receipt, const ReceiptOptions& options);
// The cash report titled "KASSESALG"; `week` > 0 adds "Ukenummer: <week>".
void PrepareCashReport(const CashReport& report, int week, const ReceiptOptions& options);
// Back to the A4 printer after a receipt-printer job.
void EndSmallPrinterJob();

// The receipt of the sale or the cash report written by the PDF printer into `folder`;
// *path the file. False with *error (also for a sale without lines).
bool ReceiptToPdf(db::Connection& c, qint64 sale, const QString& folder, QString* path, QString* error);
bool CashReportToPdf(const CashReport& report, const QString& folder, QString* path, QString* error);

}  // namespace bedrivo::shop
