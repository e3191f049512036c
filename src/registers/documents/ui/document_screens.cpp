/*
 * Builds the document archive's windows on top of the register description: the list with its
 * thumbnail pane, commands and file drop, the record form with its file and person choosers, and
 * the import settings dialog. DocumentScreens owns one list form, and that form's record form
 * serves as the record screen. DocumentScreens registers the screens and hooks by name with the
 * shell, removes them when it is destroyed, and runs the folder scan from a timer set in the
 * import settings. The list form replaces the base list's filtering and sorting: each choice,
 * search or header click writes the query parts through the register functions and ends in
 * rebuilt, which brings the choice box, search box, count and thumbnail into line.
 */
#include "registers/documents/ui/document_screens.h"

#include "comm/web_address.h"
#include "print/register_lists.h"
#include "print/ui/list_print.h"

#include "comm/web_folders.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "registers/crm/persons_chooser.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/documents/document_register.h"
#include "registers/documents/thumbnails.h"
#include "registers/quality/deviations.h"
#include "shell/query_choices.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::documents::ui {

using namespace Qt::StringLiterals;

namespace {

// The record screen's id fields as choices of names read from their registers.
shell::RegisterDescription WithNames(shell::RegisterDescription d, db::DatabaseModule& dm) {
  // Each link field's source selects an id and a display text, ordered for the drop-down.
  const QHash<QString, QString> sources = {
      {u"user"_s, u"SELECT id, initials FROM users ORDER BY initials"_s},
      {u"jobid"_s, u"SELECT id, job FROM jobs ORDER BY job"_s},
      {u"companyid"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"userid"_s, u"SELECT id, realname FROM contact ORDER BY realname"_s},
      {u"projectid"_s, u"SELECT id, CONCAT_WS(' ', projectnumber, projectname) FROM project ORDER BY projectnumber"_s},
      {u"systemid"_s, u"SELECT id, CONCAT_WS(' ', systemnumber, systemname) FROM subproject ORDER BY systemnumber"_s},
      {u"productid"_s, u"SELECT id, CONCAT_WS(' ', productcode, productname) FROM product ORDER BY productcode"_s},
      {u"assetid"_s, u"SELECT id, CONCAT_WS(' ', assetnumber, assetname) FROM asset ORDER BY assetnumber"_s},
      {u"offerid"_s, u"SELECT id, ordernumber FROM offer ORDER BY ordernumber"_s},
      {u"orderid"_s, u"SELECT id, ordernumber FROM orders ORDER BY ordernumber"_s},
      {u"poid"_s, u"SELECT id, ordernumber FROM po ORDER BY ordernumber"_s},
      {u"invoiceid"_s, u"SELECT id, ordernumber FROM invoice ORDER BY ordernumber"_s},
      {u"otherid"_s, u"SELECT id, CONCAT_WS(' ', id, subject) FROM deviations ORDER BY id"_s},
  };
  for (shell::RecordField& f : d.fields) {
    // Only choice fields with no fixed choices and a known source are filled, so document_type
    // keeps the DocumentKinds list.
    if (f.editor != shell::EditorKind::Choice || !f.choices.isEmpty() || !sources.contains(f.field)) continue;
    const QString sql = sources.value(f.field);
    // The query runs each time the source is called, not here, so names added to the other
    // registers appear; dm is held by reference and must outlive the form.
    f.choiceSource = [&dm, sql] { return shell::QueryChoices(dm.connection(), sql); };
  }
  return d;
}

// The scan interval as the slider shows it.
QString IntervalText(int seconds) {
  // 0 shows "AV", 60 shows "1 minutt", and any other value such as 15 shows "15 sekund".
  return seconds == 0 ? u"AV"_s : seconds == 60 ? u"1 minutt"_s : u"%1 sekund"_s.arg(seconds);
}

bool IsProgramFile(int type, const QString& name) {
  // True when either the stored type or the kind found from the file name says program file, so a
  // renamed type does not let a program through.
  return type == kProgramFile || KindOfFile(name).type == kProgramFile;
}

}  // namespace

// ---------------------------------------------------------------------- import settings

ImportSetupForm::ImportSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"AutoDocumentSetupForm"_s);
  setWindowTitle(u"Autodokument oppsett"_s);
  auto* form = new QFormLayout;
  auto* folderRow = new QHBoxLayout;
  folder_ = new QLineEdit(this);
  auto* choose = new QToolButton(this);
  choose->setText(u"..."_s);
  choose->setToolTip(u"Velg importmappe"_s);
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(choose);
  form->addRow(u"Importmappe:"_s, folderRow);
  auto* timerRow = new QHBoxLayout;
  timer_ = new QSlider(Qt::Horizontal, this);
  // Seconds between folder scans; 0 turns the timer off in startTimer.
  timer_->setRange(0, 60);
  timerText_ = new QLabel(this);
  timerText_->setMinimumWidth(80);
  timerRow->addWidget(timer_, 1);
  timerRow->addWidget(timerText_);
  form->addRow(u"Skann hvert:"_s, timerRow);
  category_ = new QLineEdit(this);
  category_->setPlaceholderText(u"AutoDokument"_s);
  form->addRow(u"Kategori:"_s, category_);
  prefix_ = new QLineEdit(this);
  form->addRow(u"Prefiks i filnavn:"_s, prefix_);
  const auto spin = [this](int low, int high) {
    auto* s = new QSpinBox(this);
    s->setRange(low, high);
    return s;
  };
  maxFiles_ = spin(0, 100000);
  form->addRow(u"Max antall filer:"_s, maxFiles_);
  pictureWidth_ = spin(0, 10000);
  form->addRow(u"Maksimal bredde på bilde:"_s, pictureWidth_);
  thumbWidth_ = spin(0, 2000);
  form->addRow(u"Bredde på miniatyrbilde:"_s, thumbWidth_);
  interval_ = spin(1, 300);
  form->addRow(u"Lysbildefremvisning (sekunder):"_s, interval_);
  filterChars_ = spin(0, 20);
  form->addRow(u"Antall tegn før søk starter i filter:"_s, filterChars_);
  const auto check = [this, form](const QString& text) {
    auto* b = new QCheckBox(text, this);
    form->addRow(b);
    return b;
  };
  insertData_ = check(u"Flytt dokument inn i databasen"_s);
  showForm_ = check(u"Vis dialogboks for hver fil"_s);
  deleteFiles_ = check(u"Slett filer etter flytting til databasen"_s);
  thumbnails_ = check(u"Lag miniatyrbilder (tumbnails) av bilder"_s);
  confirm_ = check(u"Bekreft overskriving av fil"_s);
  fullScreen_ = check(u"Alltid åpne bilder i fullskjerm"_s);
  noTypeIndex_ = check(u"Raskt søk i bildearkiv"_s);
  ignoreErrors_ = check(u"Ignorér feilmeldinger"_s);
  searchWords_ = check(u"Søk på hele ord"_s);
  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(u"Lagre"_s, this);
  auto* cancel = new QPushButton(u"Avbryt"_s, this);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // The label follows the slider; load also sets it directly, because setValue emits nothing when
  // the value is unchanged.
  connect(timer_, &QSlider::valueChanged, this, [this](int n) { timerText_->setText(IntervalText(n)); });
  connect(choose, &QToolButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(this, u"Importmappe"_s, folder_->text());
    // The chosen folder is stored with a trailing slash.
    if (!dir.isEmpty()) folder_->setText(dir + u"/"_s);
  });
  // Deleting is only offered for files moved into the database.
  connect(insertData_, &QCheckBox::toggled, deleteFiles_, &QWidget::setEnabled);
  // Writes the settings before closing, so showSetup sees Accepted only after they are stored.
  connect(save, &QPushButton::clicked, this, [this] {
    store();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImportSetupForm::load() {
  const ImportSettings s = ReadImportSettings();
  folder_->setText(s.folder);
  timer_->setValue(s.timerSeconds);
  timerText_->setText(IntervalText(s.timerSeconds));
  category_->setText(s.category);
  prefix_->setText(s.prefix);
  maxFiles_->setValue(s.maxFiles);
  pictureWidth_->setValue(s.pictureWidth);
  thumbWidth_->setValue(s.thumbnailWidth);
  interval_->setValue(s.effectivePictureInterval());
  filterChars_->setValue(s.filterChars);
  insertData_->setChecked(s.insertData);
  // Set directly because setChecked emits toggled only on a change, and the connection alone would
  // leave the box enabled on a form loaded with insertData off.
  deleteFiles_->setEnabled(s.insertData);
  showForm_->setChecked(s.showForm);
  deleteFiles_->setChecked(s.deleteFiles);
  thumbnails_->setChecked(s.createThumbnails);
  confirm_->setChecked(s.confirmOverwrite);
  fullScreen_->setChecked(s.openPicturesFullScreen);
  noTypeIndex_->setChecked(s.noTypeIndex);
  ignoreErrors_->setChecked(s.ignoreErrors);
  searchWords_->setChecked(s.searchWords);
}

void ImportSetupForm::store() {
  ImportSettings s;
  s.folder = folder_->text().trimmed();
  s.timerSeconds = timer_->value();
  s.category = category_->text();
  s.prefix = prefix_->text();
  s.maxFiles = maxFiles_->value();
  s.pictureWidth = pictureWidth_->value();
  s.thumbnailWidth = thumbWidth_->value();
  s.pictureInterval = interval_->value();
  s.filterChars = filterChars_->value();
  s.insertData = insertData_->isChecked();
  s.showForm = showForm_->isChecked();
  // A delete box left checked while disabled still stores false, because deleting needs
  // insertData.
  s.deleteFiles = insertData_->isChecked() && deleteFiles_->isChecked();
  s.createThumbnails = thumbnails_->isChecked();
  s.confirmOverwrite = confirm_->isChecked();
  s.openPicturesFullScreen = fullScreen_->isChecked();
  s.noTypeIndex = noTypeIndex_->isChecked();
  s.ignoreErrors = ignoreErrors_->isChecked();
  s.searchWords = searchWords_->isChecked();
  WriteImportSettings(s);
  // Flushed at once so the scan timer restarted after accept reads the new values.
  FlushSettings();
}

// -------------------------------------------------------------------------------- list

DocumentListForm::DocumentListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(WithNames(DocumentRegister(), dm), dm.DocumentQuery(), parent), dm_(dm), choice_(LastTenChoice()) {
  setObjectName(u"DocumentListForm"_s);
  setAcceptDrops(true);
  // Prints the id and subject of every row in the dataset, once the current row could be left.
  printList = [this] {
    if (!leaveRow()) return;
    print::PrepareDocumentListPrintout(print::SimpleListRowsOf(dataset(), u"id"_s, u"subject"_s));
    print::PrintListNow(this);
  };
  // Filter, search and order are parts of the query's SQL: the list's own entries set them.
  disconnect(filterChoice(), &QComboBox::activated, this, nullptr);
  connect(filterChoice(), &QComboBox::activated, this, &DocumentListForm::applyDocumentChoice);
  // Removes every connection from the search box to this form, so only searchFor reacts to typing.
  disconnect(searchBox(), nullptr, this, nullptr);
  connect(searchBox(), &QLineEdit::textEdited, this, &DocumentListForm::searchFor);
  disconnect(filterTextAction(), &QAction::triggered, this, nullptr);
  // The filter action means the "Filter ..." choice, with its stored search text.
  connect(filterTextAction(), &QAction::triggered, this, [this] { applyDocumentChoice(SearchChoice()); });
  filterTextAction()->setVisible(true);
  disconnect(showAllAction(), &QAction::triggered, this, nullptr);
  // Show all means choice 0, "Alle": the visibility filter alone.
  connect(showAllAction(), &QAction::triggered, this, [this] { applyDocumentChoice(0); });
  for (int i = 0; i < statusActions().size(); ++i) {
    QAction* a = statusActions()[i];
    disconnect(a, &QAction::triggered, this, nullptr);
    // The i-th status action stands for statusFilters[i], which DocumentRegister built from
    // QuickFilters from kFirstQuickChoice on.
    connect(a, &QAction::triggered, this, [this, i] { applyDocumentChoice(shell::kFirstStatusChoice + i); });
  }
  disconnect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
  connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    const QList<shell::GridColumn>& columns = description().columns;
    if (column < 0 || column >= columns.size() || !leaveRow()) return;
    // Replaces the whole order string, so a LIMIT carried by the quick filter's order goes with
    // it, while the filter is kept.
    dm_.DocumentQueryParts().order = columns[column].orderBy();
    rebuilt(dm_.RebuildDocumentQuery());
  });
  // A double click opens the document; "Rediger" shows its record.
  disconnect(grid(), &QTableView::doubleClicked, this, nullptr);
  connect(grid(), &QTableView::doubleClicked, this, [this] { openCurrent(); });

  // The thumbnail of the current row and the count beside the grid.
  auto* split = new QSplitter(Qt::Horizontal, this);
  // The splitter takes the grid's place, then the grid is moved into it beside the side pane.
  replaceGrid(split);
  split->addWidget(grid());
  auto* side = new QWidget(split);
  side->setMaximumWidth(260);
  auto* sideLayout = new QVBoxLayout(side);
  thumbnail_ = new QLabel(side);
  thumbnail_->setObjectName(u"Thumbnail"_s);
  thumbnail_->setAlignment(Qt::AlignCenter);
  thumbnail_->setMinimumSize(210, 160);
  thumbnail_->setFrameShape(QFrame::StyledPanel);
  count_ = new QLabel(side);
  count_->setObjectName(u"DocumentCount"_s);
  auto* hint = new QLabel(u"Slipp filer her for å legge dem i arkivet."_s, side);
  hint->setWordWrap(true);
  sideLayout->addWidget(thumbnail_);
  sideLayout->addWidget(count_);
  sideLayout->addWidget(hint);
  sideLayout->addStretch();
  split->addWidget(side);
  split->setStretchFactor(0, 1);
  // Both a move to another row and a reset of the dataset redraw the thumbnail.
  connect(&dataset(), &db::Dataset::currentChanged, this, &DocumentListForm::showThumbnail);
  connect(&dataset(), &db::Dataset::reset, this, &DocumentListForm::showThumbnail);

  open_ = new QAction(u"Åpne dokument"_s, this);
  connect(open_, &QAction::triggered, this, [this] { openCurrent(); });
  addCommand(open_, u"Åpne"_s);
  save_ = new QAction(u"Lagre dokument til disk"_s, this);
  connect(save_, &QAction::triggered, this, [this] { saveCurrent(); });
  addCommand(save_, u"Lagre"_s);
  saveAll_ = new QAction(u"Lagre alle valgte dokument til disk"_s, this);
  connect(saveAll_, &QAction::triggered, this, [this] { saveAll(); });
  addCommand(saveAll_);
  note_ = new QAction(u"Nytt notat"_s, this);
  note_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  connect(note_, &QAction::triggered, this, [this] { newNote(); });
  addCommand(note_);
  browser_ = new QAction(u"Last direkte i nettleser"_s, this);
  connect(browser_, &QAction::triggered, this, [this] {
    if (!dataset().hasCurrent()) return;
    const QString path = dataset().value(u"document_path"_s).toString();
    // For a link, document_path is the whole address; for other kinds, the file name is appended
    // to the path.
    if (!path.isEmpty())
      comm::OpenWebAddress(LinkAddress(dataset().value(u"document_type"_s).toInt() == kLink
                                   ? path
                                   : path + dataset().value(u"document_name"_s).toString()));
  });
  addCommand(browser_);
  thumb_ = new QAction(u"Lag miniatyrbilde av dette bildet"_s, this);
  connect(thumb_, &QAction::triggered, this, [this] {
    if (!dataset().hasCurrent()) return;
    QString why;
    // Uses the thumbnail width from the import settings; a failure is shown, then the pane is
    // redrawn either way.
    if (!MakeStoredThumbnail(dm_.connection(), dataset().currentId(), ReadImportSettings().effectiveThumbnailWidth(), &why))
      ShowFailure(why);
    showThumbnail();
  });
  addCommand(thumb_);
  missingThumbs_ = new QAction(u"Opprett manglende miniatyrbilder"_s, this);
  // Walks every row loaded in the list and issues one query per row. It makes thumbnails only for
  // content stored in the row, with no thumbnail yet and a name Qt or pdftoppm can read. Failures
  // go to the log, not to a message box, so a long run is not interrupted.
  connect(missingThumbs_, &QAction::triggered, this, [this] {
    const int width = ReadImportSettings().effectiveThumbnailWidth();
    int made = 0;
    for (int row = 0; row < dataset().rowCount(); ++row) {
      const qint64 id = dataset().valueAt(row, u"id"_s).toLongLong();
      db::Result r;
      if (!dm_.connection().queryParams(u"SELECT document_name FROM document WHERE id=? AND dataincluded=1 AND "
                                        "(document_tumb_data IS NULL OR LENGTH(document_tumb_data)=0)"_s,
                                        {id}, r) ||
          r.rowCount() == 0 || !CanMakeThumbnail(r.value(0, 0).toString()))
        continue;
      QString why;
      if (MakeStoredThumbnail(dm_.connection(), id, width, &why)) ++made;
      else WriteLog(u"ADVARSEL: "_s + why);
    }
    WriteLog(u"Miniatyrbilder laget: %1"_s.arg(made));
    showThumbnail();
  });
  addCommand(missingThumbs_);
  scan_ = new QAction(u"Skann dokumentmappen for nye filer"_s, this);
  connect(scan_, &QAction::triggered, this, [this] {
    // DocumentScreens sets this hook; without it the command does nothing.
    if (scanRequested) scanRequested();
  });
  addCommand(scan_);
  setup_ = new QAction(u"Autodokument oppsett"_s, this);
  connect(setup_, &QAction::triggered, this, [this] {
    if (setupRequested) setupRequested();
  });
  addCommand(setup_);

  onShow = [this] {
    // A list shown for a record keeps that record's filter; otherwise the remembered quick choice
    // is applied again.
    if (!forRecord_) applyDocumentChoice(choice_);
    headerBand()->setCaption(u"Dokumenter"_s);
  };
}

void DocumentListForm::rebuilt(bool ok) {
  if (!ok) ShowFailure(u"Kan ikke lese dokumentene: "_s + dataset().lastError());
  {
    // Blocked so the index change emits no signals; -1 leaves the box blank when the list shows a
    // record's documents.
    const QSignalBlocker block(filterChoice());
    filterChoice()->setCurrentIndex(forRecord_ ? -1 : choice_);
  }
  searchBox()->setVisible(!forRecord_ && choice_ == SearchChoice());
  // A closed dataset counts as 0 rows.
  count_->setText(u"Antall: %1"_s.arg(dataset().isOpen() ? dataset().rowCount() : 0));
  updateCommands();
  showThumbnail();
}

void DocumentListForm::applyDocumentChoice(int choice) {
  // An out-of-range choice, or a row that cannot be left, changes nothing.
  if (choice < 0 || choice >= QuickFilters().size() || !leaveRow()) return;
  forRecord_ = false;
  choice_ = choice;
  if (choice == SearchChoice()) {
    const QSignalBlocker block(searchBox());
    // Blocked so setting the stored text does not notify the search box's listeners.
    searchBox()->setText(ReadString(u"DocumentSearchStr"_s));
  }
  rebuilt(ApplyQuickFilter(dm_, choice));
  if (choice == SearchChoice()) searchBox()->setFocus();
}

void DocumentListForm::searchFor(const QString& text) {
  // Runs on every edit of the search box; text shorter than "DocumentFilterChars" lists every
  // visible row.
  if (!leaveRow()) return;
  forRecord_ = false;
  choice_ = SearchChoice();
  rebuilt(SearchDocuments(dm_, text));
}

void DocumentListForm::showFor(const QString& filter, const QString& caption, bool withFilterPanel) {
  // Set before showList, so the onShow hook, should showList run it, does not replace the record's
  // filter with the quick choice.
  forRecord_ = !withFilterPanel;
  showList();
  if (!leaveRow()) return;
  // The caption override comes after rebuilt, which leaves the caption as it is.
  rebuilt(FilterDocuments(dm_, filter, withFilterPanel, choice_));
  if (!caption.isEmpty()) headerBand()->setCaption(caption);
}

void DocumentListForm::showThumbnail() {
  thumbnail_->clear();
  thumb_->setEnabled(dataset().hasCurrent());
  if (!dataset().isOpen() || !dataset().hasCurrent()) return;
  db::Result r;
  // Read separately because DocumentQuery does not carry the thumbnail column; a row without a
  // readable picture shows its kind's name instead.
  if (!dm_.connection().queryParams(u"SELECT document_tumb_data FROM document WHERE id=?"_s, {dataset().currentId()}, r) ||
      r.rowCount() == 0)
    return;
  QPixmap p;
  if (p.loadFromData(r.value(0, 0).toByteArray()))
    thumbnail_->setPixmap(p.scaled(thumbnail_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    thumbnail_->setText(DocumentKindText(dataset().value(u"document_type"_s).toInt()));
}

bool DocumentListForm::saveCurrent(QString folder) {
  // A row still being inserted has no id in the table yet, so there is nothing to write.
  if (!dataset().hasCurrent() || dataset().state() == db::Dataset::State::Insert) return false;
  // An empty folder opens a chooser; if the chooser is cancelled, nothing is written.
  if (folder.isEmpty()) folder = ChooseFolder(DocumentsFolder());
  if (folder.isEmpty()) return false;
  QString written, why;
  if (!WriteDocumentFile(dm_.connection(), dataset().currentId(), folder, &written, &why)) {
    ShowFailure(why);
    return false;
  }
  WriteLog(u"Dokument %1 lagret som %2"_s.arg(dataset().currentId()).arg(written));
  return true;
}

int DocumentListForm::saveAll(QString folder) {
  // Covers every row loaded in the list, not a selection.
  if (!dataset().isOpen() || dataset().isEmpty()) return 0;
  if (folder.isEmpty()) folder = ChooseFolder(DocumentsFolder());
  if (folder.isEmpty()) return 0;
  QStringList failures;
  int written = 0;
  for (int row = 0; row < dataset().rowCount(); ++row) {
    const qint64 id = dataset().valueAt(row, u"id"_s).toLongLong();
    // Skips rows that neither hold content nor have a path.
    if (dataset().valueAt(row, u"dataincluded"_s).toInt() != 1 && dataset().valueAt(row, u"document_path"_s).toString().isEmpty())
      continue;  // a note or a link has no file
    QString why;
    if (WriteDocumentFile(dm_.connection(), id, folder, nullptr, &why)) ++written;
    else failures << why;
  }
  // Failures are gathered and shown once after the loop, so one bad file does not stop the others.
  WriteLog(u"%1 dokument lagret i %2"_s.arg(written).arg(folder));
  if (!failures.isEmpty()) ShowFailure(failures.join(u"\n"_s));
  return written;
}

bool DocumentListForm::newNote() {
  if (!leaveRow()) return false;
  newRow();
  // If newRow could not start an insert, for example because the dataset is read-only, no note is
  // made.
  if (dataset().state() != db::Dataset::State::Insert) return false;
  dataset().setValue(u"document_type"_s, kNote);
  // Reloads the record form so it shows the note type just set.
  if (recordForm()) recordForm()->binder().load();
  return true;
}

bool DocumentListForm::openCurrent() {
  db::Dataset& q = dataset();
  if (!q.hasCurrent() || q.state() == db::Dataset::State::Insert) return false;
  const qint64 id = q.currentId();
  const int type = q.value(u"document_type"_s).toInt();
  const QString path = q.value(u"document_path"_s).toString();
  const QString name = q.value(u"document_name"_s).toString();
  // Remembered in the settings before opening, even if opening then fails.
  WriteSectionString(u"STANDARD"_s, u"LastDocID"_s, QString::number(id));
  WriteLog(u"Dokument: "_s + q.value(u"subject"_s).toString());
  // Content outside the database: a link opens its address, a note opens for editing, and any
  // other file is fetched through the web folder only when "DOC_URL_ACTIVE" is set.
  if (q.value(u"dataincluded"_s).toInt() != 1) {
    if (type == kLink) return comm::OpenWebAddress(LinkAddress(path));
    if (type == kNote) {
      editRow();
      return true;
    }
    if (!ReadBool(u"DOC_URL_ACTIVE"_s)) {
      ShowMessage(u"HINT"_s, u"Web-mappe er ikke aktivert i oppsett, filen blir ikke lastet ned lokalt."_s);
      return false;
    }
    const std::optional<QString> local = comm::UrlToLocal(path + name, false);
    if (!local) return false;
    // The fetched copy stays on disk for the user, but a program file is never started.
    if (IsProgramFile(type, name)) {
      ShowMessage(u"HINT"_s, u"Programfiler startes ikke fra arkivet. Filen ligger her: "_s + *local);
      return false;
    }
    return StartProgram(*local);
  }
  QString written, why;
  // Content in the row is written to the program's temporary folder and started from there.
  if (!WriteDocumentFile(dm_.connection(), id, ProgramTempFolder(), &written, &why)) {
    ShowFailure(why);
    return false;
  }
  // A program from the archive is saved, never run.
  if (IsProgramFile(type, name)) {
    ShowMessage(u"HINT"_s, u"Programfiler startes ikke fra arkivet. Filen er lagret som "_s + written);
    return false;
  }
  return StartProgram(written);
}

bool DocumentListForm::addFiles(const QStringList& paths) {
  if (paths.isEmpty() || !leaveRow()) return false;
  ImportSettings s = ReadImportSettings();
  // These override the stored settings for this drop only.
  s.insertData = true;  // dropped on the archive itself: the content goes into the row
  s.deleteFiles = false;
  s.showForm = false;
  // Every imported file is linked through the links found for the current deviation.
  const DocumentLinks links = OpenRecordLinks(dm_.connection(), quality::CurrentDeviationId());
  WriteLog(u"DOCIMPORT: %1 filer ble sluppet på dokumentlisten"_s.arg(paths.size()));
  QStringList failures;
  qint64 last = 0;
  // Files are imported one by one; a failed file is listed and the rest go on. With three files
  // where the second fails, last holds the third's id and one failure line is shown.
  for (const QString& p : paths) {
    const ImportResult r = ImportFile(dm_.connection(), s, p, s.importCategory(), &links);
    if (r.outcome == ImportOutcome::Failed) failures << p + u": "_s + r.message;
    else last = r.id;
  }
  dataset().refresh();
  // The list is refreshed before last is located, so the new row can be found.
  if (last) dataset().locate(last);
  rebuilt(dataset().isOpen());
  if (!failures.isEmpty()) ShowFailure(failures.join(u"\n"_s));
  return failures.isEmpty();
}

void DocumentListForm::dragEnterEvent(QDragEnterEvent* e) {
  // Only drags that carry URLs are accepted, and only when the dataset can be written.
  if (e->mimeData()->hasUrls() && !dataset().isReadOnly()) e->acceptProposedAction();
}

void DocumentListForm::dropEvent(QDropEvent* e) {
  // Only existing local files are kept; folders and remote addresses are dropped without a
  // message.
  QStringList paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isFile()) paths << u.toLocalFile();
  // Accepted even when nothing is left, and addFiles then returns false.
  e->acceptProposedAction();
  addFiles(paths);
}

// ----------------------------------------------------------------------------- screens

DocumentScreens::DocumentScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  // The list form's record form is the record screen, so buildRecord needs list_ to exist.
  list_ = std::make_unique<DocumentListForm>(dm_);
  setup_ = std::make_unique<ImportSetupForm>();
  list_->scanRequested = [this] {
    // By hand: looked at twice a second apart, so files that are complete come in now.
    scanNow();
    // The second scan's report is the one logged; the window does not respond during the pause.
    QThread::msleep(1000);
    const ImportScanner::Report r = scanNow();
    WriteLog(u"DOCIMPORT: skannet: %1 importert, %2 oppdatert, %3 venter, %4 feil"_s.arg(r.imported)
                 .arg(r.updated)
                 .arg(r.waiting)
                 .arg(r.failed));
  };
  list_->setupRequested = [this] { showSetup(); };
  buildRecord();

  // Screens are registered by name with closures over this, so the destructor must unregister each
  // of them.
  shell::RegisterScreen(u"DocumentList"_s, [this] { list_->showList(); });
  // The quick find "Dokument ID:" has put the document query on the row.
  shell::RegisterScreen(u"DocumentRecord"_s, [this] { list_->recordForm()->showRecord(); });
  shell::RegisterScreen(u"DocumentNew"_s, [this] {
    list_->showList();
    list_->newRow();
  });
  shell::RegisterScreen(u"DocumentImportSetup"_s, [this] { showSetup(); });
  // Related lists show the documents of another record without the filter panel.
  bedrivo::ui::RegisterRelatedList(u"documents"_s, [this](const QString& condition, const QString& caption) {
    list_->showFor(condition, caption, false);
  });
  // Files dropped anywhere in the shell come to importDropped.
  shell::SetFileDropImport([this](const QString& path) { importDropped(path); });
  connect(&timer_, &QTimer::timeout, this, [this] { scanNow(); });
  // Starts the scan timer from the stored settings at once.
  startTimer();
}

DocumentScreens::~DocumentScreens() {
  // Stopped first so no scan starts while the hooks are being removed.
  timer_.stop();
  // Clearing the hook and unregistering stop the shell from calling closures that capture this
  // object after it is gone.
  shell::SetFileDropImport({});
  for (const char* key : {"DocumentList", "DocumentRecord", "DocumentNew", "DocumentImportSetup"})
    shell::UnregisterScreen(QString::fromLatin1(key));
  bedrivo::ui::UnregisterRelatedList(u"documents"_s);
}

bedrivo::ui::RecordForm* DocumentScreens::record() const { return list_->recordForm(); }

void DocumentScreens::buildRecord() {
  bedrivo::ui::RecordForm* record = list_->recordForm();
  // Each button is wired only if the record form has it.
  if (QToolButton* b = record->fieldButton(u"ChoosePersons"_s))
    connect(b, &QToolButton::clicked, record, [this, record] {
      crm::ChoosePersons(record->dataset(), crm::ui::PersonsPickerWindow(dm_.connection(), record));
    });
  if (QToolButton* b = record->fieldButton(u"ChooseFile"_s)) {
    b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, [this] { chooseFile(); });
  }
  connect(record, &bedrivo::ui::RecordForm::recordShown, record,
          [record](qint64 id) { record->setWindowTitle(u"Dokument ID:"_s + QString::number(id)); });
  auto* save = new QAction(u"Lagre dokument"_s, record);
  // Saves the record's content to disk through the list form, which shares the same dataset.
  connect(save, &QAction::triggered, this, [this] { list_->saveCurrent(); });
  record->addCommand(save);
}

bool DocumentScreens::chooseFile() {
  bedrivo::ui::RecordForm* record = list_->recordForm();
  db::Dataset& q = list_->dataset();
  // The dialog starts from the local folder paired with the row's path.
  const QString start = comm::PairLocalPrefix(q.value(u"document_path"_s).toString());
  const QString path = QFileDialog::getOpenFileName(record, u"Velg fil"_s, start);
  if (path.isEmpty()) return false;
  // Decided before the post: rows that already hold content, or have no path, take the file into
  // the row; the others get a web address.
  const bool intoRow = q.value(u"dataincluded"_s).toInt() == 1 || q.value(u"document_path"_s).toString().isEmpty();
  // The row must exist before its content is written.
  if (q.isEditing() && !q.post()) {
    ShowFailure(q.lastError());
    return false;
  }
  // Read after the post, so a new row already has its id.
  const qint64 id = q.currentId();
  StoreOptions o;
  o.intoRow = intoRow;
  const ImportSettings s = ReadImportSettings();
  o.makeThumbnail = s.createThumbnails;
  o.pictureWidth = s.effectivePictureWidth();
  o.thumbnailWidth = s.effectiveThumbnailWidth();
  o.prefix = s.prefix;
  if (!intoRow) {
    // The file must map to a web address; if no address is returned, nothing is stored and no
    // message is shown.
    const std::optional<QString> address = comm::LocalToUrl(path, true);
    if (!address) return false;
    o.webAddress = *address;
  }
  StoredDocument d;
  QString why;
  if (!StoreFile(dm_.connection(), path, o, id, &d, &why)) {
    ShowFailure(why);
    return false;
  }
  // Refreshes and re-locates the row so the form and thumbnail show the stored file.
  q.refresh();
  q.locate(id);
  record->binder().load();
  list_->showThumbnail();
  return true;
}

void DocumentScreens::startTimer() {
  const ImportSettings s = ReadImportSettings();
  // Stops first, so a changed interval never leaves two runs, and calls forget on the scanner
  // before any restart.
  timer_.stop();
  scanner_.forget();
  // 15 seconds in the settings gives 15000 ms; 0 leaves the timer stopped.
  if (s.timerSeconds > 0) timer_.start(s.timerSeconds * 1000);
}

ImportScanner::Report DocumentScreens::scanNow() {
  // The progress callback below processes events, so a timer tick can come in mid-scan; the
  // running check turns such a tick away, as it does when the connection is closed.
  if (scanner_.running() || !dm_.connection().isOpen()) return {};
  const ImportSettings s = ReadImportSettings();
  // The record hook is set only when the settings ask for a dialog per file, and it shows the
  // imported row alone.
  ImportHooks hooks;
  if (s.showForm)
    hooks.showRecord = [this](qint64 id) {
      list_->showFor(u"document.id="_s + db::SqlInt(id), u"Dokument: "_s + QString::number(id), false);
      list_->recordForm()->showRecord();
      return true;
    };
  const ImportScanner::Report r = scanner_.scan(
      dm_.connection(), s,
      [](const QString&) {
        // The screen keeps painting during a long scan.
        QCoreApplication::processEvents();
        QThread::msleep(10);
        return true;
      },
      hooks);
  // A setup error or a cancel stops the timer until startTimer runs again after the dialog is
  // saved.
  if (r.setupError) {
    timer_.stop();
    ShowMessage(u"FEIL"_s, r.message);
  }
  if (r.cancelled) timer_.stop();
  // Each failing file is reported once for the life of this object, so a file left in the folder
  // does not raise a message on every tick.
  QStringList fresh;
  for (const QString& f : r.failures)
    if (!reported_.contains(f)) {
      reported_.insert(f);
      fresh << f;
    }
  if (!fresh.isEmpty()) ShowFailure(u"Noen filer ble ikke importert og ligger der de lå:\n"_s + fresh.join(u"\n"_s));
  // Refreshes only a visible list, and only when something came in.
  if ((r.imported || r.updated) && list_->isVisible()) list_->refreshList();
  return r;
}

bool DocumentScreens::importDropped(const QString& path) {
  // Uses the stored settings as they are, unlike addFiles, which forces the content into the row.
  const ImportSettings s = ReadImportSettings();
  const DocumentLinks links = OpenRecordLinks(dm_.connection(), quality::CurrentDeviationId());
  ImportHooks hooks;
  const ImportResult r = ImportFile(dm_.connection(), s, path, s.importCategory(), &links, hooks);
  if (r.outcome == ImportOutcome::Failed) {
    ShowFailure(path + u": "_s + r.message);
    return false;
  }
  if (list_->isVisible()) list_->refreshList();
  return true;
}

void DocumentScreens::showSetup() {
  setup_->load();
  // The timer restarts only after a saved dialog; Avbryt leaves the old interval running.
  if (setup_->exec() == QDialog::Accepted) startTimer();
}

}  // namespace bedrivo::documents::ui
