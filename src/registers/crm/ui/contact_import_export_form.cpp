/*
 * A window for exporting contacts to vCard or hotlist files and importing them from vCard files.
 * Each action asks for a file through a replaceable std::function member, shows the progress bar,
 * and passes progress() as the callback to the ContactFiles functions. Afterwards it hides the bar
 * and restores the window title. The result's ok flag is returned, and an empty file name means
 * cancelled.
 */
#include "registers/crm/ui/contact_import_export_form.h"

#include "foundation/folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bedrivo::crm::ui {

namespace {
const QString kFilter = QStringLiteral("VCARD (*.vcf);;Alle filer (*)");
}

ContactImportExportForm::ContactImportExportForm(db::DatabaseModule& dm, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm) {
  setObjectName(QStringLiteral("ContactImportExportForm"));
  setWindowTitle(QStringLiteral("Eksporter og Importer Kontakter"));
  auto* layout = new QVBoxLayout(this);
  vcard_ = new QRadioButton(QStringLiteral("VCARD 3.0"), this);
  hotlist_ = new QRadioButton(QStringLiteral("Opera Hotlist version 2.0"), this);
  vcard_->setChecked(true);
  create_ = new QCheckBox(QStringLiteral("Opprett firmaer"), this);
  export_ = new QPushButton(QStringLiteral("Eksporter"), this);
  import_ = new QPushButton(QStringLiteral("Importer"), this);
  bar_ = new QProgressBar(this);
  bar_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{vcard_, hotlist_, create_, export_, import_, bar_}) layout->addWidget(w);
  connect(export_, &QPushButton::clicked, this, &ContactImportExportForm::exportContacts);
  connect(import_, &QPushButton::clicked, this, &ContactImportExportForm::importContacts);
  // The export dialog opens on the default file that exportContacts passes for the chosen format.
  chooseExportFile = [this](const QString& file) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Eksporter"), file, kFilter);
  };
  chooseImportFile = [this] {
    // The import dialog starts in the normalised "import" folder.
    return QFileDialog::getOpenFileName(this, QStringLiteral("Importer"), NormalizeFolder(FolderPath(QStringLiteral("import"))),
                                        kFilter);
  };
}

// The window title shows the current item's name. Events are processed on every 25th step (0, 25,
// 50 and so on) so the window repaints, while user input is excluded so the buttons cannot start a
// second run.
void ContactImportExportForm::progress(const QString& name, int done, int total) {
  setWindowTitle(name);
  bar_->setMaximum(total);
  bar_->setValue(done);
  if (done % 25 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool ContactImportExportForm::exportContacts() {
  const bool vcard = vcard_->isChecked();
  // The default file name depends on the chosen format.
  const QString file = chooseExportFile(vcard ? DefaultVCardFile() : DefaultAddressFile());
  if (file.isEmpty()) return false;
  bar_->show();
  const auto step = [this](const QString& n, int d, int t) { progress(n, d, t); };
  const ContactFileResult r = vcard ? ExportContactsVCard(dm_, file, step) : ExportContactsAddressFile(dm_, file, step);
  bar_->hide();
  setWindowTitle(QStringLiteral("Eksporter og Importer Kontakter"));
  return r.ok;
}

bool ContactImportExportForm::importContacts() {
  // With the hotlist format chosen, import returns false without opening a dialog.
  if (!vcard_->isChecked()) return false;  // only vCard files are read
  const QString file = chooseImportFile();
  if (file.isEmpty()) return false;
  bar_->show();
  const ContactFileResult r = ImportContactsVCard(dm_, file, create_->isChecked(),
                                                  [this](const QString& n, int d, int t) { progress(n, d, t); });
  bar_->hide();
  setWindowTitle(QStringLiteral("Eksporter og Importer Kontakter"));
  return r.ok;
}

}  // namespace bedrivo::crm::ui
