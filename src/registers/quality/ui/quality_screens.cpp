/*
 * Builds the deviation, equipment and certificate windows once from their register descriptions
 * and keeps them in QualityScreens until it is destroyed, when their screen keys and related-list
 * targets are unregistered again. Each ListForm gets WithNames' choice sources, then commands,
 * links and callbacks on its record form. Screens reach the windows through RegisterScreen keys,
 * other registers through RegisterRelatedList targets. The deviation record's four check lists
 * mirror the DeviationTable's current row through loadCheckLists and write back through
 * checkListChanged, with loadingChecks_ keeping the two directions apart. DeviationStatusForm
 * counts a year's deviations through CountDeviations and writes them out through
 * WriteStatisticsCsv.
 */
#include "registers/quality/ui/quality_screens.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/start_program.h"
#include "comm/compose_mail.h"
#include "print/print_job.h"
#include "print/ui/print_now.h"
#include "registers/crm/persons_chooser.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/quality/asset_printout.h"
#include "registers/reports/ui/report_windows.h"
#include "registers/quality/quality_register.h"
#include "shell/list_operations.h"
#include "shell/query_choices.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "tools/ui/tfm_form.h"

#include <QAction>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::quality::ui {

using namespace Qt::StringLiterals;

namespace {

// The description's id fields as choices of names read from their registers.
shell::RegisterDescription WithNames(shell::RegisterDescription d, db::DatabaseModule& dm) {
  // The table is needed only by the company-bound fields below. When the description's dataset is
  // not found, those fields get no source at all.
  db::Dataset* table = dm.component(d.dataset);
  // Fields whose choices come from one fixed query. Each query returns an id and the text shown
  // for it.
  const QHash<QString, QString> sources = {
      {u"userid"_s, u"SELECT id, initials FROM users ORDER BY initials"_s},
      {u"mainperson"_s, u"SELECT id, initials FROM users ORDER BY initials"_s},
      {u"assetuser"_s, u"SELECT id, initials FROM users ORDER BY initials"_s},
      {u"certowner"_s, u"SELECT id, realname FROM users ORDER BY realname"_s},
      {u"companyid"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"vendorid"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"vendor"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"certcompany"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"certifier"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"projectid"_s, u"SELECT id, CONCAT_WS(' ', projectnumber, projectname) FROM project ORDER BY projectnumber"_s},
      {u"systemid"_s, u"SELECT id, CONCAT_WS(' ', systemnumber, systemname) FROM subproject ORDER BY systemnumber"_s},
      {u"productid"_s, u"SELECT id, CONCAT_WS(' ', productcode, productname) FROM product ORDER BY productcode"_s},
      {u"assetid"_s, u"SELECT id, CONCAT_WS(' ', assetnumber, assetname) FROM asset ORDER BY assetnumber"_s},
  };
  // The customer's own contacts and documents (the supplier's purchase orders), and the one
  // stored even when it is another's.
  const QHash<QString, std::pair<QString, QString>> ofCompany = {
      {u"contactid"_s,
       {u"companyid"_s, u"SELECT id, realname FROM contact WHERE companyid=? OR id=? ORDER BY realname"_s}},
      {u"orderid"_s,
       {u"companyid"_s, u"SELECT id, ordernumber FROM orders WHERE companyid=? OR id=? ORDER BY ordernumber"_s}},
      {u"invoiceid"_s,
       {u"companyid"_s, u"SELECT id, ordernumber FROM invoice WHERE companyid=? OR id=? ORDER BY ordernumber"_s}},
      {u"poid"_s, {u"vendorid"_s, u"SELECT id, ordernumber FROM po WHERE companyid=? OR id=? ORDER BY ordernumber"_s}},
  };
  // Only Choice editors without fixed entries get a source; fields with entries of their own keep
  // them.
  for (shell::RecordField& f : d.fields) {
    if (f.editor != shell::EditorKind::Choice || !f.choices.isEmpty()) continue;
    const QString field = f.field;
    if (sources.contains(field)) {
      const QString sql = sources.value(field);
      // The query runs each time the source is called, so the names are current. dm is captured by
      // reference and must outlive the forms.
      f.choiceSource = [&dm, sql] { return shell::QueryChoices(dm.connection(), sql); };
    } else if (ofCompany.contains(field) && table) {
      // For poid the company comes from vendorid; for the other three it comes from companyid.
      const auto [companyField, sql] = ofCompany.value(field);
      // The two parameters are the current row's company and the field's own stored id. With
      // companyid 12 and contactid 40 the query asks for companyid=12 OR id=40, so contact 40
      // stays shown even if it belongs to another company.
      f.choiceSource = [&dm, table, sql, companyField, field] {
        const auto id = [table](const QString& name) {
          const QVariant v = table->isOpen() && table->hasCurrent() ? table->value(name) : QVariant();
          // With no open table, no current row or a null value the parameter is 0, which matches
          // no row's id or company.
          return v.isNull() ? QVariant(0) : v;
        };
        return shell::QueryChoices(dm.connection(), sql, {id(companyField), id(field)});
      };
    }
  }
  return d;
}

// Maps a status filter's choice text to its quick-filter index. The third entry gives
// kFirstStatusChoice + 2, and a text that matches no entry gives kChoiceAll.
int StatusChoice(const shell::RegisterDescription& d, const QString& text) {
  for (int i = 0; i < d.statusFilters.size(); ++i)
    if (d.statusFilters[i].choice == text) return shell::kFirstStatusChoice + i;
  return shell::kChoiceAll;
}

// A right-aligned statistics cell. The grid takes the item over through setItem.
QTableWidgetItem* Cell(const QString& text) {
  auto* i = new QTableWidgetItem(text);
  i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

}  // namespace

// ------------------------------------------------------------------------ statistics

DeviationStatusForm::DeviationStatusForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"DeviationStatusForm"_s);
  setWindowTitle(u"Avvik Status"_s);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(u"Avvikstatus"_s, this);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  layout->addWidget(heading);
  auto* top = new QHBoxLayout;
  // The & makes V the mnemonic, and the buddy sends it to the year box.
  auto* yearLabel = new QLabel(u"&Valgt år:"_s, this);
  year_ = new QComboBox(this);
  yearLabel->setBuddy(year_);
  useFilter_ = new QCheckBox(u"Bruk &filter fra listen"_s, this);
  top->addWidget(yearLabel);
  top->addWidget(year_);
  top->addSpacing(20);
  top->addWidget(useFilter_);
  top->addStretch();
  layout->addLayout(top);
  grid_ = new QTableWidget(kStatisticsRows, kStatisticsColumns, this);
  grid_->setHorizontalHeaderLabels(StatisticsColumns());
  grid_->setVerticalHeaderLabels(StatisticsRows());
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  grid_->horizontalHeader()->setMinimumHeight(44);
  // The twelve months and the sum show without scrolling.
  grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  // The 44 is the header minimum set above and 13 the rows of twelve months plus the sum, with the
  // frame counted top and bottom. With a font height of 16, that is 44 + 13 × 24 = 356 pixels plus
  // twice the frame width.
  grid_->setMinimumHeight(44 + 13 * (fontMetrics().height() + 8) + 2 * grid_->frameWidth());
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  export_ = new QPushButton(u"Eksporter"_s, this);
  auto* close = new QPushButton(u"Lukk"_s, this);
  buttons->addWidget(export_);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // activated fires only on a user's choice, so refilling the box in showFor does not count twice;
  // showFor counts once itself.
  connect(year_, &QComboBox::activated, this, [this](int) { recompute(); });
  connect(useFilter_, &QCheckBox::toggled, this, [this](bool) { recompute(); });
  connect(export_, &QPushButton::clicked, this, [this] { exportTo(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(820, 520);
}

void DeviationStatusForm::showFor(const QString& listFilter, const QString& choiceText) {
  listFilter_ = listFilter;
  const int thisYear = QDate::currentDate().year();
  // Keeps the year shown before. On the first call, when the box has no data, the current year is
  // used.
  const int shown = year_->currentData().isValid() ? year_->currentData().toInt() : thisYear;
  {
    // Blocked so that clearing and refilling the box emits nothing.
    const QSignalBlocker block(year_);
    year_->clear();
    for (int y : StatisticsYears(dm_.connection(), thisYear)) year_->addItem(QString::number(y), y);
    // findData gives -1 when the year is no longer offered, and qMax turns that into the first
    // entry.
    year_->setCurrentIndex(qMax(0, year_->findData(shown)));
  }
  {
    const QSignalBlocker block(useFilter_);
    // The checkbox can be used, and starts ticked, only when the list has a filter.
    useFilter_->setEnabled(!listFilter.isEmpty());
    useFilter_->setChecked(!listFilter.isEmpty());
    useFilter_->setText(listFilter.isEmpty() ? u"Bruk &filter fra listen"_s
                                             : u"Bruk valgt filter (%1)"_s.arg(choiceText));
  }
  recompute();
  show();
  raise();
  activateWindow();
}

bool DeviationStatusForm::recompute() {
  // An unticked box, or a list without a filter, counts every deviation of the year.
  const bool filtered = useFilter_->isChecked() && !listFilter_.isEmpty();
  setWindowTitle(filtered ? u"Avvik Status"_s : u"Reklamasjon status"_s);
  QString why;
  if (!CountDeviations(dm_.connection(), year_->currentData().toInt(), filtered ? listFilter_ : QString(), &stats_,
                       &why)) {
    ShowFailure(u"Kan ikke telle avvikene: "_s + why);
    return false;
  }
  for (int row = 0; row < kStatisticsRows; ++row)
    for (int col = 0; col < kStatisticsColumns; ++col) grid_->setItem(row, col, Cell(stats_.cell(row, col)));
  return true;
}

bool DeviationStatusForm::exportTo(QString path) {
  // An empty path asks for a file. A cancelled dialog returns false without any message.
  if (path.isEmpty()) {
    QFileDialog dialog(this, u"Eksporter"_s, QString(), u"Alle filer (*);;CSV-filer (*.csv)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"csv"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The suggested name carries the year of the shown statistics, for example avvik-<year>.csv.
    dialog.selectFile(u"avvik-%1.csv"_s.arg(stats_.year));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
  }
  QString why;
  if (!WriteStatisticsCsv(stats_, path, &why)) {
    ShowFailure(u"Kan ikke skrive %1: %2"_s.arg(path, why));
    return false;
  }
  // Logged only after a successful write.
  WriteLog(u"Avviksstatistikk eksportert til "_s + path);
  return true;
}

// ---------------------------------------------------------------------------- screens

QualityScreens::QualityScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  // Each build registers its own screen key and related-list targets. Those callbacks capture
  // this.
  buildDeviations();
  buildAssets();
  buildCertificates();
}

// Removes every key and target registered in the builds, so the registry can no longer call
// lambdas that hold this destroyed object.
QualityScreens::~QualityScreens() {
  for (const char* key : {"DeviationList", "AssetList", "CertificateList"})
    shell::UnregisterScreen(QString::fromLatin1(key));
  for (const char* target : {"deviations", "assets", "assets-modal"}) bedrivo::ui::UnregisterRelatedList(QString::fromLatin1(target));
}

// Each list form owns its record form. These getters are valid once the builds have run.
bedrivo::ui::RecordForm* QualityScreens::deviationRecord() const { return deviations_->recordForm(); }
bedrivo::ui::RecordForm* QualityScreens::assetRecord() const { return assets_->recordForm(); }
bedrivo::ui::RecordForm* QualityScreens::certificateRecord() const { return certificates_->recordForm(); }

void QualityScreens::buildDeviations() {
  // The list form is given the description with name sources, plus the deviation table.
  deviations_ = std::make_unique<bedrivo::ui::ListForm>(WithNames(DeviationRegister(), dm_), dm_.DeviationTable());
  // Created without a parent; status_ owns it.
  status_ = std::make_unique<DeviationStatusForm>(dm_);
  bedrivo::ui::ListForm* list = deviations_.get();
  list->setWindowTitle(u"Kvistel reklamasjon"_s);
  // Each time the list shows, it switches to the "Åpne avvik" quick filter, except during a
  // related-list showing that must keep its own filter.
  list->onShow = [this, list] {
    if (relatedShow_) return;
    list->applyChoice(StatusChoice(list->description(), u"Åpne avvik"_s));
  };
  auto* statistics = new QAction(u"Status / Statistikk"_s, list);
  connect(statistics, &QAction::triggered, this, &QualityScreens::ShowDeviationStatus);
  list->addCommand(statistics, u"Status / Statistikk"_s);
  // Only the action's text changes; what it does stays the list form's own.
  list->deleteAction()->setText(u"Slett avvik"_s);

  bedrivo::ui::RecordForm* record = list->recordForm();
  crm::ui::ConnectPersonsButton(*record, dm_.connection());
  // The four check lists, ticked from the row's codes; a tick edits the row.
  auto* checks = new QWidget(record);
  auto* row = new QHBoxLayout(checks);
  row->setContentsMargins(0, 0, 0, 0);
  // The index i ties each widget to its DeviationCheckLists entry. checkLists_ is filled in the
  // same order, and loadCheckLists and checkListChanged rely on that.
  for (int i = 0; i < DeviationCheckLists().size(); ++i) {
    const CheckList& c = DeviationCheckLists()[i];
    auto* box = new QGroupBox(c.caption, checks);
    auto* inner = new QVBoxLayout(box);
    auto* entries = new QListWidget(box);
    // Named after the stored field it edits.
    entries->setObjectName(c.field);
    for (const QString& e : c.entries) {
      auto* item = new QListWidgetItem(e, entries);
      // Enabled and checkable only, with no selection, so a click just toggles the tick.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    // Every entry shows without scrolling; the fields above keep the rest of the height.
    entries->setFixedHeight(entries->sizeHintForRow(0) * 10 + 2 * entries->frameWidth() + 4);
    inner->addWidget(entries);
    inner->addStretch(1);
    row->addWidget(box);
    checkLists_ << entries;
    // i is captured by value, so each list reports its own index.
    connect(entries, &QListWidget::itemChanged, this, [this, i](QListWidgetItem*) { checkListChanged(i); });
  }
  record->addContent(checks, 0);
  connect(record, &bedrivo::ui::RecordForm::recordShown, this, [this](qint64 id) {
    // Published for code elsewhere that needs the shown deviation.
    CurrentDeviationId() = static_cast<int>(id);
    loadCheckLists();
  });
  // Moving to another row, or a change of state such as a cancelled edit, reloads the ticks from
  // the stored codes and re-enables or disables the lists.
  connect(&dm_.DeviationTable(), &db::Dataset::currentChanged, this, [this] { loadCheckLists(); });
  connect(&dm_.DeviationTable(), &db::Dataset::stateChanged, this, [this] { loadCheckLists(); });
  // Back to 0 once no deviation record is shown.
  connect(record, &bedrivo::ui::RecordForm::recordClosed, this, [] { CurrentDeviationId() = 0; });
  // A customer chosen: "Kundekontakt:", "Ordre:" and "Faktura:" list that customer's.
  connect(&record->binder(), &bedrivo::ui::RecordBinder::edited, record, [record](const QString& field) {
    // The ofCompany sources read companyid or vendorid from the current row, so those choices are
    // built again after either changes.
    if (field == u"companyid"_s || field == u"vendorid"_s) record->reloadTextChoices();
  });
  // The deviation report ("D<id>"), printed or previewed; what is typed is saved first.
  auto* print = new QAction(u"Utskrift"_s, record);
  print->setObjectName(u"PrintDeviation"_s);
  connect(print, &QAction::triggered, this, [this, record] {
    // leaveRow saves what was typed. If saving fails, or no row is current, nothing is printed.
    if (record->leaveRow() && dm_.DeviationTable().hasCurrent())
      reports::ui::PrintDeviation(dm_.connection(), static_cast<int>(dm_.DeviationTable().currentId()), record);
  });
  record->addCommand(print);
  auto* preview = new QAction(u"Forhåndsvis utskrift"_s, record);
  preview->setObjectName(u"PreviewDeviation"_s);
  connect(preview, &QAction::triggered, this, [this, record] {
    if (record->leaveRow() && dm_.DeviationTable().hasCurrent())
      reports::ui::PreviewDeviation(dm_.connection(), static_cast<int>(dm_.DeviationTable().currentId()), record);
  });
  record->addCommand(preview);
  auto* mail = new QAction(u"Send på epost"_s, record);
  connect(mail, &QAction::triggered, this, &QualityScreens::MailDeviation);
  record->addCommand(mail);
  // Link entry 1 opens the documents whose otherid is this deviation. Other entries do nothing
  // here.
  connect(record, &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    const QString id = QString::number(dm_.DeviationTable().currentId());
    if (entry == 1)
      bedrivo::ui::ShowRelatedList(u"documents"_s, u"document.otherid="_s + id, u"Dokument til avvik "_s + id);
  });

  shell::RegisterScreen(u"DeviationList"_s, [this] { ShowDeviationList(); });
  // relatedShow_ is set only around showList, so onShow skips the "Åpne avvik" choice. If the open
  // row cannot be left, the list shows with its earlier filter.
  bedrivo::ui::RegisterRelatedList(u"deviations"_s, [this, list](const QString& condition, const QString&) {
    relatedShow_ = true;
    list->showList();
    relatedShow_ = false;
    if (list->leaveRow()) {
      dm_.DeviationTable().setFilter(condition);
      list->refreshList();
    }
  });
}

// loadingChecks_ stays true while ticks are set, so the itemChanged signals they cause do not
// write back into the row.
void QualityScreens::loadCheckLists() {
  db::Dataset& t = dm_.DeviationTable();
  loadingChecks_ = true;
  // Without an open table and current row, every entry is unticked and the lists are disabled.
  const bool have = t.isOpen() && t.hasCurrent();
  for (int i = 0; i < checkLists_.size(); ++i) {
    const CheckList& c = DeviationCheckLists()[i];
    // Each list widget has exactly c.entries.size() items, as built, and the decoded ticks are
    // read per item.
    const QList<bool> ticked = DecodePositions(have ? t.value(c.field).toString() : QString(), c.entries.size());
    for (int e = 0; e < checkLists_[i]->count(); ++e)
      checkLists_[i]->item(e)->setCheckState(ticked[e] ? Qt::Checked : Qt::Unchecked);
    // Ticking is possible only on a current row of a dataset that is not read-only.
    checkLists_[i]->setEnabled(have && !t.isReadOnly());
  }
  loadingChecks_ = false;
}

// Writes the whole list's ticks as one position code, not just the entry that changed.
void QualityScreens::checkListChanged(int list) {
  if (loadingChecks_) return;
  db::Dataset& t = dm_.DeviationTable();
  QList<bool> ticked;
  for (int e = 0; e < checkLists_[list]->count(); ++e) ticked << (checkLists_[list]->item(e)->checkState() == Qt::Checked);
  // If the row cannot be put into editing, the ticks are reloaded from the row, which undoes the
  // click.
  if (!t.isEditing() && !t.edit()) {
    loadCheckLists();
    return;
  }
  // A refused value is undone the same way.
  if (!t.setValue(DeviationCheckLists()[list].field, EncodePositions(ticked))) loadCheckLists();
}

void QualityScreens::ShowDeviationList() { deviations_->showList(); }

void QualityScreens::ShowDeviationStatus() {
  const QString filter = dm_.DeviationTable().filter();
  QString choice = deviations_->filterChoice() ? deviations_->filterChoice()->currentText() : QString();
  // When the free-text choice is selected, its label means little, so the remembered search text
  // is shown instead.
  if (choice == shell::FilterChoices(deviations_->description()).value(shell::kChoiceFreeText))
    choice = u"Filter: "_s + shell::RememberedSearchText(deviations_->description());
  status_->showFor(filter, choice);
}

// Returns false without a message when there is no row or the typed changes cannot be saved. A
// failed look-up shows its reason.
bool QualityScreens::MailDeviation() {
  db::Dataset& t = dm_.DeviationTable();
  if (!t.isOpen() || !t.hasCurrent() || !deviations_->recordForm()->leaveRow()) return false;
  const int id = static_cast<int>(t.currentId());
  DeviationMail mail;
  QString why;
  if (!DeviationMailFor(dm_.connection(), id, print::PdfFolder(), &mail, &why)) {
    ShowFailure(why);
    return false;
  }
  // The report goes along as the PDF printer writes it, printed now, as orders are, so the
  // mail never carries an older printout of the deviation.
  QString attachment;
  if (!reports::ui::PrintDeviationToPdf(dm_.connection(), id, &attachment, deviations_->recordForm())) return false;
  // The mail gets the recipient and subject from DeviationMailFor, an empty body and the PDF just
  // written.
  comm::ComposeMail(mail.recipient, mail.subject, QString(), attachment);
  return true;
}

// ---------------------------------------------------------------------------- equipment

void QualityScreens::buildAssets() {
  assets_ = std::make_unique<bedrivo::ui::ListForm>(WithNames(AssetRegister(), dm_), dm_.AssetTable());
  bedrivo::ui::ListForm* list = assets_.get();
  list->setWindowTitle(u"Utstyrsliste"_s);
  list->deleteAction()->setToolTip(u"Slett utstyr"_s);
  // Prints from the table's rows as they are now, in the list's current filter and order.
  list->printList = [this, list] {
    PrepareAssetListPrintout(AssetPrintRows(dm_.AssetTable()));
    print::PrintNow(list);
  };
  bedrivo::ui::RecordForm* record = list->recordForm();
  record->setKeepsSavedRecord(true);
  crm::ui::ConnectPersonsButton(*record, dm_.connection());
  // "Lag nummer fra TFM": the label fetched from the labelling register becomes the number.
  if (QToolButton* tfm = record->fieldButton(u"TfmNumber"_s))
    connect(tfm, &QToolButton::clicked, this, [record] {
      const std::optional<QString> label = tools::ui::ChooseTfmLabel(record);
      // A cancelled chooser or a refused value leaves the number as it was. load shows the new
      // number in the fields.
      if (label && record->dataset().setValue(u"assetnumber"_s, *label)) record->binder().load();
    });
  auto* tfmList = new QAction(u"TverrFaglig Merkesystem"_s, list);
  connect(tfmList, &QAction::triggered, this, [] { shell::OpenScreen(u"TfmList"_s); });
  list->addCommand(tfmList);
  connect(record, &bedrivo::ui::RecordForm::recordShown, this, [](qint64 id) { App().doc.CurrentAssetId = static_cast<int>(id); });
  connect(record, &bedrivo::ui::RecordForm::recordClosed, this, [] { App().doc.CurrentAssetId = 0; });
  // Link entry 1 opens documents by document.assetid, and the entries in targets open that
  // register filtered on assetid. Entry 5 with asset 7 numbered "A-1" opens orders with
  // "assetid=7" titled "A-1". Other entries do nothing.
  const auto open = [this](int entry) {
    db::Dataset& t = dm_.AssetTable();
    // Without a current row no list opens.
    if (!t.isOpen() || !t.hasCurrent()) return;
    const QString id = QString::number(t.currentId());
    const QString number = t.value(u"assetnumber"_s).toString();
    static const QHash<int, QString> targets = {{2, u"items"_s},          {3, u"timeregistrations"_s},
                                                {4, u"offers"_s},         {5, u"orders"_s},
                                                {6, u"purchaseorders"_s}, {7, u"invoices"_s},
                                                {10, u"deviations"_s}};
    if (entry == 1)
      bedrivo::ui::ShowRelatedList(u"documents"_s, u"document.assetid="_s + id, u"Dokument: "_s + number);
    else if (targets.contains(entry))
      bedrivo::ui::ShowRelatedList(targets.value(entry), u"assetid="_s + id, number);
  };
  connect(record, &bedrivo::ui::RecordForm::linkChosen, this, open);
  for (const auto& [text, target] : {std::pair{u"Timeregistreringer"_s, u"timeregistrations"_s},
                                     std::pair{u"Standardjobber"_s, u"jobs"_s},
                                     std::pair{u"Regnskapsposteringer"_s, u"entries"_s}}) {
    auto* a = new QAction(text, record);
    // Checked once here, so a target registered after this build stays disabled.
    a->setEnabled(bedrivo::ui::HasRelatedList(target));
    connect(a, &QAction::triggered, this, [this, target] {
      db::Dataset& t = dm_.AssetTable();
      if (t.isOpen() && t.hasCurrent())
        bedrivo::ui::ShowRelatedList(target, u"assetid="_s + QString::number(t.currentId()),
                                     t.value(u"assetnumber"_s).toString());
    });
    record->addCommand(a);
  }
  shell::RegisterScreen(u"AssetList"_s, [this] { ShowAssetList(); });
  // A project's related records show its equipment modally and give the list its earlier
  // filter back when it closes.
  bedrivo::ui::RegisterRelatedList(u"assets-modal"_s,
                                    [this](const QString& condition, const QString&) { ShowAssetsModally(condition); });
  // Acts only after a modal showing. It makes the list non-modal again and puts back the filter
  // saved before.
  list->onClose = [this, list] {
    if (!modalAssets_) return;
    modalAssets_ = false;
    list->setWindowModality(Qt::NonModal);
    if (!dm_.AssetTable().setFilter(modalFilterBefore_)) ShowFailure(dm_.AssetTable().lastError());
  };
  // Non-modal showing for another register. It replaces the filter only when the open row can be
  // left.
  bedrivo::ui::RegisterRelatedList(u"assets"_s, [this, list](const QString& condition, const QString&) {
    list->showList();
    if (list->leaveRow()) {
      dm_.AssetTable().setFilter(condition);
      list->refreshList();
    }
  });
}

void QualityScreens::ShowAssetList() { assets_->showList(); }

void QualityScreens::ShowAssetsModally(const QString& condition) {
  bedrivo::ui::ListForm* list = assets_.get();
  // A visible list is closed first. If it refuses to close, for example over a row that cannot be
  // left, nothing happens.
  if (list->isVisible() && !list->closeList()) return;
  db::Dataset& t = dm_.AssetTable();
  // Saved before the flag is set, so onClose restores the filter the list had before this showing.
  modalFilterBefore_ = t.filter();
  modalAssets_ = true;
  list->showList();
  // Over the screen that opened it, which waits until the list closes (a window takes a new
  // modality when it is shown again).
  if (list->isWindow()) {
    list->hide();
    list->setWindowModality(Qt::ApplicationModal);
    list->show();
  }
  // The condition applies only when the open row can be left; otherwise the list keeps its
  // previous filter.
  if (list->leaveRow()) {
    t.setFilter(condition);
    list->refreshList();
  }
}

// -------------------------------------------------------------------------- certificates

void QualityScreens::buildCertificates() {
  // Built like the other two lists from its description with name sources.
  certificates_ =
      std::make_unique<bedrivo::ui::ListForm>(WithNames(CertificateRegister(), dm_), dm_.CertificateTable());
  bedrivo::ui::ListForm* list = certificates_.get();
  list->setWindowTitle(u"Sertifikat"_s);
  list->deleteAction()->setToolTip(u"Slett sertifikat"_s);
  // Those running out first, each time the list shows.
  list->onShow = [list] { list->applyChoice(StatusChoice(list->description(), u"Kritiske"_s)); };
  // The certificate list is reached only through this screen key; no related-list target is
  // registered for it.
  shell::RegisterScreen(u"CertificateList"_s, [this] { ShowCertificateList(); });
}

void QualityScreens::ShowCertificateList() { certificates_->showList(); }

}  // namespace bedrivo::quality::ui
