#pragma once
// The printer dialog of PrintNow: the installed printers and the program's own PDF
// printer, and the number of copies.
#include <QDialog>

class QComboBox;
class QSpinBox;

namespace bedrivo::print {

class PrinterDialog : public QDialog {
  Q_OBJECT
 public:
  // printers: the names to offer after the PDF printer; current: the one to preselect.
  PrinterDialog(const QStringList& printers, const QString& current, QWidget* parent = nullptr);
  QString PrinterName() const;
  int Copies() const;
  QComboBox* PrinterBox() const { return printers_; }
  QSpinBox* CopiesBox() const { return copies_; }

 private:
  QComboBox* printers_;
  QSpinBox* copies_;
};

}  // namespace bedrivo::print
