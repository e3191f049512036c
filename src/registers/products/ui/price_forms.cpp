/*
 * Qt dialogs for price maintenance: a supplier chooser and the field that uses it, price update,
 * price list import and discount list import. Each form collects its widgets into an options value
 * (PriceUpdate, PriceImportOptions or DiscountLayout), passes it to RunPriceUpdate,
 * ImportPriceList or ImportDiscounts, and then reports the outcome. The three main forms restore
 * their window placement when built and save it in done(), keyed by object name and placementMode.
 * Progress adapts a QProgressDialog to the ImportProgress callback, whose false return follows a
 * press on "Avbryt".
 */
#include "registers/products/ui/price_forms.h"

#include "db/database_module.h"
#include "db/sql_literals.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "registers/products/recalculate_products.h"
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

using namespace Qt::StringLiterals;

namespace {

// Shared by the placement calls of all three forms; nothing in this file assigns it.
QString placementMode;

// Returns the chosen path, or empty on cancel; the field changes only when a file was chosen.
QString chooseFile(QWidget* parent, QLineEdit* into) {
  const QString f = QFileDialog::getOpenFileName(parent, u"Veg importfil"_s, FolderPath(u"import"_s),
                                                 u"Tekstfiler (*.txt);;Alle filer (*)"_s);
  if (!f.isEmpty()) into->setText(f);
  return f;
}

// A progress bar with "Avbryt" for the import functions.
class Progress {
 public:
  Progress(QWidget* parent, const QString& text) : dialog_(text, u"Avbryt"_s, 0, 100, parent) {
    dialog_.setWindowModality(Qt::WindowModal);
    // Short imports finish before the 300 ms delay and show no dialog.
    dialog_.setMinimumDuration(300);
  }
  // The lambda captures this, so it must not be called after the Progress is gone; the forms keep
  // both in the same block as the import call.
  ImportProgress callback() {
    return [this](qint64 done, qint64 total) {
      // The maximum is at least 1, so a total of 0 still gives a valid range, and done is clamped:
      // done 150 of total 100 shows 100. processEvents lets the dialog repaint and register
      // "Avbryt".
      dialog_.setMaximum(static_cast<int>(std::max<qint64>(total, 1)));
      dialog_.setValue(static_cast<int>(std::min(done, total)));
      QApplication::processEvents();
      return !dialog_.wasCanceled();
    };
  }

 private:
  QProgressDialog dialog_;
};

// On success it shows the summary text and, when lines were skipped, the first 10 reasons,
// followed by "..." if there were more.
void showSummary(const QString& title, const ImportSummary& s, bool ok) {
  if (!ok) {
    ShowFailure(s.error.isEmpty() ? u"Importen feilet"_s : s.error);
    return;
  }
  QString text = s.text();
  if (s.skipped > 0) {
    text += u"\n\nHoppet over (også i loggen):\n"_s + QStringList(s.reasons.mid(0, 10)).join(u"\n"_s);
    if (s.reasons.size() > 10) text += u"\n..."_s;
  }
  ShowMessage(title, text);
}

QSpinBox* spin(QWidget* parent, int value) {
  auto* s = new QSpinBox(parent);
  // Positions and lengths are limited to 1..9999.
  s->setRange(1, 9999);
  s->setValue(value);
  return s;
}

// "Feltposisjoner:": "Pos." and "Lengd" per field, and with `previews` a read-only field
// beside each for what the first line holds there.
QGroupBox* fieldPositions(QWidget* parent, const QList<std::pair<const char*, FieldPos>>& rows,
                          QList<QSpinBox*>* positions, QList<QSpinBox*>* lengths, QList<QLineEdit*>* previews) {
  auto* box = new QGroupBox(u"Feltposisjoner:"_s, parent);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(u"Pos."_s, box), 0, 1);
  grid->addWidget(new QLabel(u"Lengd"_s, box), 0, 2);
  // positions, lengths and previews grow in the order of rows, so index i always refers to
  // rows[i]; options() and layout() read them back by that index.
  int row = 1;
  for (const auto& [label, pos] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), box), row, 0);
    *positions << spin(box, pos.pos);
    *lengths << spin(box, pos.length);
    grid->addWidget(positions->last(), row, 1);
    grid->addWidget(lengths->last(), row, 2);
    if (previews) {
      *previews << new QLineEdit(box);
      previews->last()->setReadOnly(true);
      grid->addWidget(previews->last(), row, 3);
    }
    ++row;
  }
  if (previews) grid->setColumnStretch(3, 1);
  return box;
}

}  // namespace

SupplierPicker::SupplierPicker(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"SupplierPicker"_s);
  setWindowTitle(u"Velg leverandør"_s);
  auto* layout = new QVBoxLayout(this);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(u"Søk på navn"_s);
  list_ = new QListWidget(this);
  auto* choose = new QPushButton(u"Velg"_s, this);
  layout->addWidget(search_);
  layout->addWidget(list_);
  layout->addWidget(choose);
  // The list is filled again on every keystroke.
  connect(search_, &QLineEdit::textChanged, this, &SupplierPicker::fill);
  connect(list_, &QListWidget::itemActivated, this, [this] { pick(); });
  connect(choose, &QPushButton::clicked, this, [this] { pick(); });
  // Fills the list with no filter, so the dialog opens with suppliers listed.
  fill(QString());
  resize(360, 420);
}

void SupplierPicker::fill(const QString& text) {
  list_->clear();
  db::Result r;
  // The search text is trimmed, wrapped in % on both sides and escaped by SqlLike.
  const QString where = text.trimmed().isEmpty() ? QString() : u" WHERE companyname LIKE "_s + db::SqlLike(u"%"_s + text.trimmed() + u"%"_s);
  // At most 500 companies, ordered by name; a failed query leaves the list empty.
  if (!dm_.connection().query(u"SELECT id, companyname FROM company"_s + where + u" ORDER BY companyname LIMIT 500"_s, r))
    return;
  for (int i = 0; i < r.rowCount(); ++i) {
    auto* item = new QListWidgetItem(r.value(i, 1).toString(), list_);
    item->setData(Qt::UserRole, r.value(i, 0));
  }
  // The first row is selected, so "Velg" works without a click.
  if (list_->count()) list_->setCurrentRow(0);
}

void SupplierPicker::pick() {
  QListWidgetItem* item = list_->currentItem();
  // With nothing selected the dialog stays open.
  if (!item) return;
  id_ = item->data(Qt::UserRole).toInt();
  name_ = item->text();
  accept();
}

SupplierField::SupplierField(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  name_ = new QLineEdit(this);
  name_->setReadOnly(true);
  name_->setPlaceholderText(u"(velg leverandør)"_s);
  pick_ = new QPushButton(u"..."_s, this);
  pick_->setObjectName(u"VelgLeverandor"_s);
  pick_->setMaximumWidth(30);
  row->addWidget(name_, 1);
  row->addWidget(pick_);
  connect(pick_, &QPushButton::clicked, this, [this] {
    SupplierPicker picker(dm_, this);
    // The field changes and picked is emitted only when the dialog was accepted with an id above
    // 0.
    if (picker.exec() == QDialog::Accepted && picker.chosenId() > 0) {
      setSupplier(picker.chosenId(), picker.chosenName());
      Q_EMIT picked();
    }
  });
}

void SupplierField::setSupplier(int id, const QString& name) {
  id_ = id;
  name_->setText(name);
}

ProductPriceUpdateForm::ProductPriceUpdateForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductPriceUpdateForm"_s);
  setWindowTitle(u"Prisoppdatering"_s);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The order of these seven rows must match the on and text arrays in update(), which read them
  // by index.
  const struct {
    const char* text;
    const char* hint;
  } fields[] = {{"Juster innpris (%)", ""}, {"Sett rabatt i %", ""},   {"Sett direktekostnad", "Kr"},
                {"Sett frakt i kroner", "Kr"}, {"Sett påslag i %", ""}, {"Sett påslag i kroner", "Kr"},
                {"Sett momskode", ""}};
  int row = 0;
  for (const auto& f : fields) {
    auto* box = new QCheckBox(QString::fromUtf8(f.text), this);
    auto* value = new QLineEdit(u"0"_s, this);
    // Accepts an optional minus, digits and one decimal part with . or , such as "-2,5"; an empty
    // field also passes.
    value->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]*([.,][0-9]*)?"_s), value));
    value->setMaximumWidth(100);
    // textEdited fires only for user input, so typing a value ticks its box, while setting text
    // from code does not.
    connect(value, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
    grid->addWidget(box, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(f.hint), this), row, 2);
    boxes_ << box;
    values_ << value;
    ++row;
  }
  layout->addLayout(grid);
  auto* restrict = new QGridLayout;
  byGroup_ = new QCheckBox(u"Gjelder varegruppe"_s, this);
  group_ = new QLineEdit(this);
  connect(group_, &QLineEdit::textEdited, byGroup_, [this] { byGroup_->setChecked(true); });
  byVendor_ = new QCheckBox(u"Gjelder leverandør"_s, this);
  supplier_ = new SupplierField(dm, this);
  // Picking a supplier ticks "Gjelder leverandør", just as typing a group ticks "Gjelder
  // varegruppe".
  connect(supplier_, &SupplierField::picked, byVendor_, [this] { byVendor_->setChecked(true); });
  restrict->addWidget(byGroup_, 0, 0);
  restrict->addWidget(group_, 0, 1);
  restrict->addWidget(byVendor_, 1, 0);
  restrict->addWidget(supplier_, 1, 1);
  layout->addLayout(restrict);
  auto* buttons = new QHBoxLayout;
  auto* update = new QPushButton(u"Oppdater priser"_s, this);
  auto* recalc = new QPushButton(u"Rekalkuler alle varer"_s, this);
  buttons->addWidget(update);
  buttons->addWidget(recalc);
  layout->addLayout(buttons);
  connect(update, &QPushButton::clicked, this, &ProductPriceUpdateForm::updatePrices);
  connect(recalc, &QPushButton::clicked, this, [this] {
    db::WaitCursor wait;
    RecalculateAllProducts(dm_);
  });
  bedrivo::ui::RestoreWindowPlacement(this, objectName(), placementMode);
}

PriceUpdate ProductPriceUpdateForm::update() const {
  PriceUpdate u;
  // Row i sets flag on[i] and text text[i]; the values stay text here, and RunPriceUpdate is left
  // to parse them.
  bool* on[] = {&u.adjustCost, &u.setDiscount, &u.setDirectCost, &u.setFreight, &u.setAddPercent, &u.setAddSum,
                &u.setVatCode};
  QString* text[] = {&u.costPercent, &u.discount, &u.directCost, &u.freight, &u.addPercent, &u.addSum, &u.vatCode};
  for (int i = 0; i < boxes_.size(); ++i) {
    *on[i] = boxes_[i]->isChecked();
    *text[i] = values_[i]->text();
  }
  u.byGroup = byGroup_->isChecked();
  u.group = group_->text();
  u.byVendor = byVendor_->isChecked();
  u.vendor = supplier_->supplierId();
  return u;
}

bool ProductPriceUpdateForm::updatePrices() {
  QString error;
  qint64 changed = 0;
  db::WaitCursor wait;
  // The count of changed products is shown only when the update succeeds; any error text comes
  // from RunPriceUpdate.
  if (!RunPriceUpdate(dm_, update(), &error, &changed)) {
    ShowFailure(error);
    return false;
  }
  ShowMessage(u"Prisoppdatering"_s, u"Prisene er oppdatert på %1 varer"_s.arg(changed));
  return true;
}

void ProductPriceUpdateForm::done(int r) {
  // The placement is saved for every way the dialog closes.
  bedrivo::ui::SaveWindowPlacement(this, objectName(), placementMode);
  QDialog::done(r);
}

ProductImportForm::ProductImportForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductImportForm"_s);
  setWindowTitle(u"Importer prisliste"_s);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  auto* fileRow = new QHBoxLayout;
  file_ = new QLineEdit(this);
  auto* browse = new QPushButton(u"..."_s, this);
  browse->setMaximumWidth(30);
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  top->addRow(u"Filnavn:"_s, fileRow);
  supplier_ = new SupplierField(dm, this);
  top->addRow(u"Leverandør:"_s, supplier_);
  layout->addLayout(top);

  // A default PriceListLayout supplies the starting positions and lengths.
  const PriceListLayout d;
  layout->addWidget(fieldPositions(this,
                                   {{"Varenummer:", d.code}, {"Varetekst:", d.text}, {"Pris:", d.price},
                                    {"Enhet:", d.unit}, {"Gruppe:", d.group}},
                                   &positions_, &lengths_, &previews_));

  auto* choices = new QGroupBox(u"Importvalg:"_s, this);
  auto* choiceLayout = new QVBoxLayout(choices);
  for (const QString& t : ImportChoiceTexts()) {
    choices_ << new QRadioButton(t, choices);
    choiceLayout->addWidget(choices_.last());
  }
  // options() reads choices 1 and 2 by index, so ImportChoiceTexts must yield at least three
  // texts; the first is the default.
  choices_[0]->setChecked(true);
  layout->addWidget(choices);
  updateText_ = new QCheckBox(u"Oppdater tekst ved oppdatering av pris"_s, this);
  fixDos_ = new QCheckBox(u"Konverter ugyldige tegn"_s, this);
  layout->addWidget(updateText_);
  layout->addWidget(fixDos_);
  auto* buttons = new QHBoxLayout;
  auto* import = new QPushButton(u"Importer"_s, this);
  auto* test = new QPushButton(u"Test"_s, this);
  auto* recalc = new QPushButton(u"Rekalkuler alle varer"_s, this);
  buttons->addWidget(import);
  buttons->addWidget(test);
  buttons->addWidget(recalc);
  layout->addLayout(buttons);

  connect(browse, &QPushButton::clicked, this, [this] {
    if (!chooseFile(this, file_).isEmpty()) showPreview();
  });
  // Unlike the spin boxes below, this runs even when no file is chosen, so the preview's error is
  // then shown.
  connect(fixDos_, &QCheckBox::clicked, this, [this] { showPreview(); });
  for (QSpinBox* s : positions_ + lengths_)
    connect(s, &QSpinBox::valueChanged, this, [this] {
      // A changed position or length re-reads the preview only when the file exists, so no failure
      // appears before a file is chosen.
      if (QFileInfo::exists(file_->text())) showPreview();
    });
  connect(import, &QPushButton::clicked, this, [this] { runImport(false); });
  connect(test, &QPushButton::clicked, this, [this] { runImport(true); });
  connect(recalc, &QPushButton::clicked, this, [this] {
    db::WaitCursor wait;
    RecalculateAllProducts(dm_);
  });
  bedrivo::ui::RestoreWindowPlacement(this, objectName(), placementMode);
}

PriceImportOptions ProductImportForm::options() const {
  PriceImportOptions o;
  // The import goes into the stock table currently open in the product register.
  o.table = dm_.ProductTable().tableName();
  FieldPos* f[] = {&o.layout.code, &o.layout.text, &o.layout.price, &o.layout.unit, &o.layout.group};
  for (int i = 0; i < 5; ++i) *f[i] = {positions_[i]->value(), lengths_[i]->value()};
  // Button 2 means ImportAll, button 1 UpdateAndAdd, and any other UpdateExisting.
  o.choice = choices_[2]->isChecked()   ? ImportChoice::ImportAll
             : choices_[1]->isChecked() ? ImportChoice::UpdateAndAdd
                                        : ImportChoice::UpdateExisting;
  o.vendor = supplier_->supplierId();
  o.updateText = updateText_->isChecked();
  o.fixDosLetters = fixDos_->isChecked();
  return o;
}

bool ProductImportForm::showPreview() {
  PriceLine line;
  QString error;
  const PriceImportOptions o = options();
  // PreviewPriceList reads the first line of the file with the current layout.
  if (!PreviewPriceList(file_->text(), o.layout, o.fixDosLetters, &line, &error)) {
    ShowFailure(error);
    return false;
  }
  // The price box shows two decimals, or the line's error text when the price could not be read;
  // the five entries follow the order of previews_.
  const QStringList shown = {line.code, line.text, line.error.isEmpty() ? QString::number(line.price, 'f', 2) : line.error,
                             line.unit, line.group};
  for (int i = 0; i < previews_.size(); ++i) previews_[i]->setText(shown[i]);
  return true;
}

bool ProductImportForm::runImport(bool dryRun) {
  // A file that is not there: nothing happens.
  if (!QFileInfo::exists(file_->text())) return false;
  PriceImportOptions o = options();
  o.dryRun = dryRun;
  // A supplier is required, for a test run as well.
  if (o.vendor <= 0) {
    ShowFailure(u"Velg leverandør før importen"_s);
    return false;
  }
  bool ok = false;
  {
    db::WaitCursor wait;
    Progress progress(this, dryRun ? u"Tester prisliste ..."_s : u"Importerer prisliste ..."_s);
    ok = ImportPriceList(dm_.connection(), file_->text(), o, &summary_, progress.callback());
  }
  // The product list is re-read after a test and after a failure as well.
  if (dm_.ProductTable().isOpen()) dm_.ProductTable().refresh();
  showSummary(dryRun ? u"Test av prisliste (ingenting lagret)"_s : u"Importer prisliste"_s, summary_, ok);
  return ok;
}

void ProductImportForm::done(int r) {
  bedrivo::ui::SaveWindowPlacement(this, objectName(), placementMode);
  QDialog::done(r);
}

ProductImportDiscountForm::ProductImportDiscountForm(db::DatabaseModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductImportDiscountForm"_s);
  setWindowTitle(u"Importer rabattliste"_s);
  auto* layout = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(u"Filnavn:"_s, this));
  file_ = new QLineEdit(this);
  auto* browse = new QPushButton(u"..."_s, this);
  browse->setMaximumWidth(30);
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);
  const DiscountLayout d;
  // No previews for the discount layout, hence the null pointer.
  layout->addWidget(fieldPositions(
      this, {{"Varenummer:", d.code}, {"Rapatt:", d.discount}, {"Type", d.type}, {"Gruppe:", d.group}}, &positions_,
      &lengths_, nullptr));
  interval_ = new QCheckBox(u"Oppdater database med 2 sekunds intervall"_s, this);
  layout->addWidget(interval_);
  layout->addWidget(new QLabel(u"(unngå belastning på databaseserver)"_s, this));
  auto* import = new QPushButton(u"Importer rabattliste"_s, this);
  layout->addWidget(import);
  connect(browse, &QPushButton::clicked, this, [this] { chooseFile(this, file_); });
  connect(import, &QPushButton::clicked, this, [this] { runImport(); });
  bedrivo::ui::RestoreWindowPlacement(this, objectName(), placementMode);
}

DiscountLayout ProductImportDiscountForm::layout() const {
  DiscountLayout l;
  FieldPos* f[] = {&l.code, &l.discount, &l.type, &l.group};
  // Index order is code, discount, type, group, as in the constructor's rows.
  for (int i = 0; i < 4; ++i) *f[i] = {positions_[i]->value(), lengths_[i]->value()};
  return l;
}

// There is no file check here; the path goes to ImportDiscounts as typed.
bool ProductImportDiscountForm::runImport() {
  bool ok = false;
  {
    db::WaitCursor wait;
    Progress progress(this, u"Importerer rabattliste ..."_s);
    // The checkbox passes an interval of 2000 between database updates; unticked, it passes 0.
    ok = ImportDiscounts(dm_, file_->text(), layout(), interval_->isChecked() ? 2000 : 0, &summary_,
                         progress.callback());
  }
  showSummary(u"Importer rabattliste"_s, summary_, ok);
  return ok;
}

void ProductImportDiscountForm::done(int r) {
  bedrivo::ui::SaveWindowPlacement(this, objectName(), placementMode);
  QDialog::done(r);
}

}  // namespace bedrivo::products::ui
