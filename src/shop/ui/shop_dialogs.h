#pragma once
// What the two shop screens share: the receipt to the receipt printer, the cash report
// dialog ("Rapport kasse"), and the setups of the quick buttons ("Kasseoppsett") and the
// receipt printer ("Oppsett kvitteringsskriver").
#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::shop::ui {

// The receipt of the sale printed in SmallPrinterMode (PrintNow: the receipt printer of
// "SmallPrinterName", the PDF printer when that is its name). Nothing for a sale without
// lines. False when it was not printed (the user has been told).
bool PrintReceipt(db::DatabaseModule& dm, qint64 sale, QWidget* parent);

class CashReportDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CashReportDialog(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QPushButton* fromButton() const { return from_; }
  QPushButton* toButton() const { return to_; }
  QPushButton* printButton() const { return print_; }
  QLabel* figures() const { return figures_; }
  // The dates shown; the period dialog sets them.
  void setPeriod(const QDate& from, const QDate& to, int week = 0);
  // "Utskrift": the report of the shown period on the receipt printer.
  bool printReport();

 private:
  void choosePeriod();
  void showFigures();

  db::DatabaseModule& dm_;
  QDate fromDate_, toDate_;
  int week_ = 0;
  QPushButton* from_ = nullptr;
  QPushButton* to_ = nullptr;
  QPushButton* print_ = nullptr;
  QLabel* figures_ = nullptr;
};

// "Kasseoppsett": 14 rows of "Varenr", "Tekst", "MK", "Utpris inkl. mva", "Påslag i %",
// read on show, written on close. A VAT code outside 0-4 or a figure that is no number is
// refused naming the row, and the window stays open.
class CashierSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit CashierSetupForm(QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  // Writes the rows; false (told) when one is refused.
  bool save();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void load();
  QTableWidget* grid_ = nullptr;
};

// "Oppsett kvitteringsskriver": printer, margins and the three ticks, written on close.
class ReceiptPrinterSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit ReceiptPrinterSetupForm(QWidget* parent = nullptr);
  QComboBox* printer() const { return printer_; }
  QSpinBox* margin(int i) const { return margins_[i]; }  // left, right, top, bottom
  QCheckBox* printVat() const { return vat_; }
  QCheckBox* printCode() const { return code_; }
  QCheckBox* formFeed() const { return feed_; }
  void save();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QComboBox* printer_ = nullptr;
  QSpinBox* margins_[4] = {};
  QCheckBox* vat_ = nullptr;
  QCheckBox* code_ = nullptr;
  QCheckBox* feed_ = nullptr;
};

}  // namespace bedrivo::shop::ui
