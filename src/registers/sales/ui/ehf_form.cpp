/*
 * A dialog that turns the current row of the invoice table into an electronic invoice. It either
 * shows an EHF text in the window for saving later, or writes a Peppol BIS 3 file straight to
 * disk. Both paths read the invoice through CurrentDocument, which stops with a message when the
 * invoice cannot be read or lacks required values. Saving needs a made text first: the save button
 * stays disabled until makeDocument succeeds. Files are written through QSaveFile, and the
 * suggested name is Faktura_<ordernumber> in the PDF folder.
 */
#include "registers/sales/ui/ehf_form.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "foundation/ask.h"
#include "print/print_job.h"
#include "registers/einvoice/einvoice.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

namespace {

// The current invoice read for the formats, or the missing values named (shown).
bool CurrentDocument(db::DatabaseModule& dm, bool bis3, einvoice::Document* d, const QString& title) {
  db::Dataset& invoices = dm.InvoiceTable();
  // With no open table or no current row, it returns false without any message, unlike the
  // failures below.
  if (!invoices.isOpen() || !invoices.hasCurrent()) return false;
  QString why;
  if (!einvoice::ReadInvoice(dm.connection(), invoices.currentId(), d, &why)) {
    ShowFailure(QStringLiteral("Kan ikke lese fakturaen: ") + why);
    return false;
  }
  // The bis3 flag is passed on, so the list of missing values depends on the format chosen. Each
  // missing value is shown on its own line.
  const QStringList missing = einvoice::MissingValues(*d, bis3);
  if (!missing.isEmpty()) {
    ShowMessage(title, QStringLiteral("Fakturaen kan ikke sendes elektronisk, dette mangler:\n") +
                           missing.join(QLatin1Char('\n')) +
                           QStringLiteral("\n\nFirmaets opplysninger fylles ut under Innstillinger, «Bedrivo "
                                          "oppsett»; kundens org.nr. i firmaregisteret."));
    return false;
  }
  return true;
}

}  // namespace

EhfForm::EhfForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("EhfForm"));
  setWindowTitle(QStringLiteral("Elektronisk HandelsFormat, EHF"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  make_ = new QPushButton(QStringLiteral("Lag EHF-faktura"), this);
  save_ = new QPushButton(QStringLiteral("Lagre ..."), this);
  bis3_ = new QPushButton(QStringLiteral("Lag EHF 3 (Peppol BIS) ..."), this);
  save_->setEnabled(false);
  buttons->addWidget(make_);
  buttons->addWidget(save_);
  buttons->addStretch();
  buttons->addWidget(bis3_);
  layout->addLayout(buttons);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text_, 1);
  connect(make_, &QPushButton::clicked, this, [this] { makeDocument(); });
  connect(save_, &QPushButton::clicked, this, [this] { saveDocument(); });
  connect(bis3_, &QPushButton::clicked, this, [this] { writeBis3(); });
  resize(820, 600);
}

bool EhfForm::makeDocument() {
  einvoice::Document d;
  // On failure, the earlier text and the save button's state are left as they were.
  if (!CurrentDocument(dm_, false, &d, windowTitle())) return false;
  text_->setPlainText(einvoice::EhfXml(d));
  save_->setEnabled(true);
  return true;
}

QString EhfForm::suggestedName(const QString& suffix) const {
  // With no current row the number is empty, which gives "Faktura_.xml". Order number 1042 with
  // ".xml" gives "<PdfFolder>/Faktura_1042.xml".
  const QString number = dm_.InvoiceTable().hasCurrent()
                             ? dm_.InvoiceTable().value(QStringLiteral("ordernumber")).toString()
                             : QString();
  // Beside the invoice's PDF.
  const QString folder = print::PdfFolder();
  return QDir(folder).filePath(QStringLiteral("Faktura_") + number + suffix);
}

bool EhfForm::write(const QString& file, const QString& text) {
  QSaveFile out(file);
  // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
  // existing file as it was. The message names the file and the error.
  if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
    ShowFailure(QStringLiteral("Kan ikke skrive ") + file + QStringLiteral(": ") + out.errorString());
    return false;
  }
  return true;
}

bool EhfForm::saveDocument(const QString& file) {
  // A file name given by the caller skips the dialog. Cancelling the dialog returns false with no
  // message.
  if (text_->toPlainText().isEmpty()) return false;
  QString target = file;
  if (target.isEmpty())
    target = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre EHF-faktura"), suggestedName(QStringLiteral(".xml")),
                                          QStringLiteral("EHF (*.xml)"));
  return !target.isEmpty() && write(target, text_->toPlainText());
}

bool EhfForm::writeBis3(const QString& file) {
  einvoice::Document d;
  // The invoice is read again on each call, independent of the shown EHF text, and the BIS 3 text
  // is never shown.
  if (!CurrentDocument(dm_, true, &d, windowTitle())) return false;
  QString target = file;
  if (target.isEmpty())
    target = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre EHF 3 (Peppol BIS 3.0)"),
                                          suggestedName(QStringLiteral("_bis3.xml")), QStringLiteral("EHF (*.xml)"));
  return !target.isEmpty() && write(target, einvoice::Bis3Xml(d));
}

}  // namespace bedrivo::sales::ui
