/*
 * Builds the import window and runs imports through the import functions. Each register button
 * calls run with its kinds. Run asks the confirmation question and disables the buttons. It then
 * passes ImportB4File or ImportB4Folder a progress callback that moves the bar and pumps events,
 * and afterwards shows the summary. The cancel button only sets cancelled_, which the callback
 * returns as false so the current file's table is left as it was. B4ImportScreens registers the
 * screen, creates the single form on first open and deletes it when destroyed.
 */
#include "tools/b4import/ui/b4_import_form.h"

#include "db/database_module.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::b4import::ui {

B4ImportForm::B4ImportForm(db::DatabaseModule* module, QWidget* parent) : QDialog(parent), module_(module) {
  setObjectName(QStringLiteral("B4ImportForm"));
  setWindowTitle(QStringLiteral("Importer i fra Bedrivo 4 CSV-format"));
  auto* layout = new QVBoxLayout(this);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("Mappe med eksportfilene:"), this));
  folder_ = new QLineEdit(FolderPath(QStringLiteral("export")), this);
  folderRow->addWidget(folder_, 1);
  auto* chooseFolder = new QPushButton(QStringLiteral("Velg mappe"), this);
  folderRow->addWidget(chooseFolder);
  layout->addLayout(folderRow);
  connect(chooseFolder, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getExistingDirectory(this, QStringLiteral("Velg mappe"), folder_->text());
    if (!f.isEmpty()) folder_->setText(f);
  });

  auto* grid = new QGridLayout;
  int cell = 0;
  // Places buttons three per row in the order they are made: cells 0 to 2 fill row 0, and cell 4
  // lands in row 1, column 1. autoDefault is off so that no import button becomes the dialog's
  // default and fires on Enter.
  const auto add = [&](const QString& caption, std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(action));
    grid->addWidget(b, cell / 3, cell % 3);
    ++cell;
    return b;
  };
  // Register buttons run with default options: no prefix, no suffix and nothing emptied
  // beforehand. The document buttons run the document file and then its line file in one run.
  const auto single = [&](const QString& caption, QList<B4Kind> kinds) {
    add(caption, [this, kinds] { run(kinds, B4Options{}); });
  };
  single(QStringLiteral("Importér Ansatte"), {B4Kind::Staff});
  single(QStringLiteral("Importer kontakter"), {B4Kind::Contacts});
  single(QStringLiteral("ImporterFirmaer"), {B4Kind::Companies});
  single(QStringLiteral("Importer kontoplan"), {B4Kind::Accounts});
  single(QStringLiteral("Importer Utstyr"), {B4Kind::Equipment});
  single(QStringLiteral("Importér Prosjekt"), {B4Kind::Projects});
  single(QStringLiteral("Importer Systemer"), {B4Kind::Subprojects});
  single(QStringLiteral("Importer regnnskapsposteringer"), {B4Kind::Entries});
  single(QStringLiteral("Importér Bestillinger"), {B4Kind::PurchaseOrders, B4Kind::PurchaseLines});
  single(QStringLiteral("Importér Ordrer"), {B4Kind::Orders, B4Kind::OrderLines});
  single(QStringLiteral("Importér Tilbud"), {B4Kind::Offers, B4Kind::OfferLines});
  single(QStringLiteral("Importér Faktura"), {B4Kind::Invoices, B4Kind::InvoiceLines});
  single(QStringLiteral("Importér Kalender / Timeregistreringer"), {B4Kind::TimeRegistrations});
  // Uses the product panel's options and the chosen file; with no file chosen, run falls back to
  // the folder's product file.
  add(QStringLiteral("Importér Produkter"), [this] { run({B4Kind::Products}, productOptions(), productFile_->text()); });
  add(QStringLiteral("Slett varetransaksjoner"), [this] {
    // Asks first, with No as the default; on failure the database's last error is shown.
    if (!module_ || !AskYesNo(QStringLiteral("Slette alle varelinjer (tabellen items)?"), false)) return;
    if (!module_->ExecuteSql(QStringLiteral("TRUNCATE TABLE items")))
      ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke slette varelinjene: ") +
                                              module_->SQLCommand().lastError());
  });
  // Empties items and the product stock table on top of the panel's prefix and suffix, whatever
  // the panel's own "Tøm produktlisten" box says.
  add(QStringLiteral("Importér Alt"), [this] {
    B4Options o = productOptions();
    o.emptyItems = true;
    o.emptyProducts = true;
    run(AllB4Kinds(), o);
  });
  layout->addLayout(grid);

  // The product import's own settings.
  auto* products = new QGridLayout;
  products->addWidget(new QLabel(QStringLiteral("Produktfil:"), this), 0, 0);
  productFile_ = new QLineEdit(this);
  productFile_->setPlaceholderText(B4FileName(B4Kind::Products));
  products->addWidget(productFile_, 0, 1);
  auto* chooseFile = new QPushButton(QStringLiteral("Velg fil"), this);
  products->addWidget(chooseFile, 0, 2);
  connect(chooseFile, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Velg fil"), folder_->text(),
                                                   QStringLiteral("CSV-filer (*.csv);;Alle filer (*)"));
    if (!f.isEmpty()) productFile_->setText(f);  // cancelling keeps what was there
  });
  emptyProducts_ = new QCheckBox(QStringLiteral("Tøm produktlisten"), this);
  products->addWidget(emptyProducts_, 1, 0, 1, 3);
  usePrefix_ = new QCheckBox(QStringLiteral("Prefiks på varenummer:"), this);
  prefix_ = new QLineEdit(this);
  products->addWidget(usePrefix_, 2, 0);
  products->addWidget(prefix_, 2, 1, 1, 2);
  useSuffix_ = new QCheckBox(QStringLiteral("Suffiks på varenummer:"), this);
  suffix_ = new QLineEdit(this);
  products->addWidget(useSuffix_, 3, 0);
  products->addWidget(suffix_, 3, 1, 1, 2);
  // Only suppresses the status text in the progress callback; the bar still moves and events are
  // still pumped.
  quick_ = new QCheckBox(QStringLiteral("Hurtig innlesing uten statusinje"), this);
  products->addWidget(quick_, 4, 0, 1, 3);
  layout->addLayout(products);

  auto* progressRow = new QHBoxLayout;
  progress_ = new QProgressBar(this);
  // The bar counts thousandths of the current file, so in a folder run it starts again for each
  // file.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  progressRow->addWidget(progress_, 1);
  cancel_ = new QPushButton(QStringLiteral("Avbryt"), this);
  cancel_->setEnabled(false);
  progressRow->addWidget(cancel_);
  // A click during a run is only seen because the progress callback calls processEvents, which
  // also reads the flag back.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  layout->addLayout(progressRow);
  status_ = new QLabel(this);
  layout->addWidget(status_);
  summary_ = new QPlainTextEdit(this);
  summary_->setReadOnly(true);
  summary_->setMinimumHeight(160);
  layout->addWidget(summary_, 1);
  resize(760, 600);
}

// Returns the first push button, in child order, whose caption matches exactly; returns null when
// none does.
QPushButton* B4ImportForm::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Prefix and suffix only count when their boxes are checked, so text left in an unchecked field is
// ignored.
B4Options B4ImportForm::productOptions() const {
  B4Options o;
  o.emptyProducts = emptyProducts_->isChecked();
  if (usePrefix_->isChecked()) o.productPrefix = prefix_->text();
  if (useSuffix_->isChecked()) o.productSuffix = suffix_->text();
  return o;
}

// Disables every push button except cancel, including the folder and file choosers. The override
// cursor is pushed and popped in pairs, so each setRunning(true) needs a matching
// setRunning(false).
void B4ImportForm::setRunning(bool running) {
  running_ = running;
  for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(!running || b == cancel_);
  cancel_->setEnabled(running);
  if (running) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// running_ blocks a second run from starting while the progress callback pumps events during the
// first.
bool B4ImportForm::run(const QList<B4Kind>& kinds, const B4Options& options, const QString& productFile) {
  if (!module_ || running_) return false;
  const QString folder = folder_->text().trimmed();
  // Refusing the question returns false and leaves the summary and the last result untouched.
  if (!AskYesNo(B4Confirmation(*module_, folder, kinds, options), false)) return false;
  cancelled_ = false;
  summary_->clear();
  progress_->setValue(0);
  setRunning(true);
  const B4Progress progress = [this](B4Kind k, qint64 done, qint64 total, int lines, int rejected) {
    // Example: 250 000 of 1 000 000 bytes gives 250. A file with total 0 shows as full.
    progress_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    if (!quick_->isChecked())
      status_->setText(QStringLiteral("%1   %2 linjer   %3 avvist").arg(B4FileName(k)).arg(lines).arg(rejected));
    QApplication::processEvents();
    return !cancelled_;
  };
  // Only the product button with a chosen file goes through ImportB4File with that path. The
  // result is wrapped as a one-file run so the summary and lastRun look the same as after a folder
  // run.
  if (kinds == QList<B4Kind>{B4Kind::Products} && !productFile.trimmed().isEmpty()) {
    last_ = {};
    B4FileResult r = ImportB4File(*module_, B4Kind::Products, productFile.trimmed(), options, progress);
    last_.ok = r.ok;
    last_.cancelled = r.cancelled;
    if (!r.ok) last_.error = r.error;
    last_.files << r;
  } else {
    last_ = ImportB4Folder(*module_, folder, kinds, options, progress);
  }
  setRunning(false);
  const QString summary = B4Summary(last_);
  summary_->setPlainText(summary);
  status_->setText(last_.ok ? QStringLiteral("Ferdig") : last_.cancelled ? QStringLiteral("Avbrutt") : QStringLiteral("Stoppet"));
  // A cancel only changes the status line; a failure also shows the summary as an error message.
  if (!last_.ok && !last_.cancelled) ShowMessage(QStringLiteral("FEIL"), summary);
  return last_.ok;
}

B4ImportScreens::B4ImportScreens(db::DatabaseModule& module) : module_(module) {
  // The form has no parent and is reused across openings, so the destructor must delete it.
  shell::RegisterScreen(QStringLiteral("Bedrivo4Import"), [this] {
    if (!form_) form_ = new B4ImportForm(&module_);
    form_->show();
    form_->raise();
    form_->activateWindow();
  });
}

// Unregisters first so the registered lambda, which uses this and form_, cannot be called after
// the form is gone.
B4ImportScreens::~B4ImportScreens() {
  shell::UnregisterScreen(QStringLiteral("Bedrivo4Import"));
  delete form_;
}

}  // namespace bedrivo::b4import::ui
