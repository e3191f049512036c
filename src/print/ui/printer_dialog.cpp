/*
 * Lets the user pick a printer and a copy count. A combo box lists the program's PDF printer first
 * and then the given printer names, and a spin box holds the copies. The two buttons close the
 * dialog through accept or reject. PrinterName and Copies then read the widgets' current values.
 */
#include "print/ui/printer_dialog.h"

#include "print/print_job.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bedrivo::print {

PrinterDialog::PrinterDialog(const QStringList& printers, const QString& current, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Skriv ut"));
  printers_ = new QComboBox(this);
  printers_->setObjectName(QStringLiteral("printers"));
  printers_->addItem(PdfPrinterName());
  printers_->addItems(printers);
  // findText gives -1 when current is not among the items, so the PDF printer at index 0 stays
  // selected.
  const int at = printers_->findText(current);
  if (at >= 0) printers_->setCurrentIndex(at);
  copies_ = new QSpinBox(this);
  copies_->setObjectName(QStringLiteral("copies"));
  // Copies therefore ranges from 1 to 999. setRange also raises the spin box's starting value to
  // 1.
  copies_->setRange(1, 999);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Skriver:"), printers_);
  form->addRow(QStringLiteral("Antall kopier:"), copies_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Skriv ut"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The form layout was made without a parent and is taken over here by the dialog's top layout.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QString PrinterDialog::PrinterName() const { return printers_->currentText(); }
int PrinterDialog::Copies() const { return copies_->value(); }

}  // namespace bedrivo::print
