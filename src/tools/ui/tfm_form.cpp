/*
 * Builds a label in the cross-disciplinary marking system from location, system, running number,
 * component, type number and unique number, and keeps a list of labels that can be saved to and
 * read from CSV. reloadLists reads the part lists from files in the TFM folder into lists_ and the
 * combo boxes. Every part change calls rebuildLabel, which uses ComposeLabel, and a system change
 * also runs setGrouping. filling_ holds back rebuilds while several parts are set, and each such
 * batch ends with one rebuild. TfmWindow shares one window; fetchLabel shows it modally and
 * returns the accepted label.
 */
#include "tools/ui/tfm_form.h"

#include "comm/web_address.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::tools::ui {

using namespace Qt::StringLiterals;

namespace {

// Settings key for the window placement, and the file-dialog filter shared by saving and opening
// the label list.
const QString kPlacement = u"TFM-Form"_s;
const QString kListFilter = u"Komma Separert fil (*.csv);;Alle filer (*)"_s;
// The publisher's page about the standard (section "TFM", "Dokumentasjon", to change it).
const QString kStandardPage = u"https://www.statsbygg.no/"_s;

// Settings section holding the stored part texts, the last search and the documentation address.
QString Section() { return QString::fromLatin1(kTfmSection); }

// Signals are blocked so refilling does not reach rebuildLabel or other handlers. Index -1 leaves
// no entry chosen, and keepText puts back the text that was typed, or clears it.
void SetEntries(QComboBox* box, const QStringList& entries, bool keepText) {
  const QString text = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(entries);
  box->setCurrentIndex(-1);
  box->setEditText(keepText ? text : QString());
}

QToolButton* SmallButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  return b;
}

}  // namespace

// Only builds the widgets; lists and stored texts are loaded in showRegister.
TfmForm::TfmForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"TFMform"_s);
  build();
}

void TfmForm::build() {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(u"TverrFaglig Merkesystem"_s, this);
  QFont hf = heading->font();
  hf.setBold(true);
  hf.setPointSize(hf.pointSize() + 4);
  heading->setFont(hf);
  layout->addWidget(heading);
  auto* standard = new QLabel(u"<a href=\"tfm\">TFM: Tverrfaglig merkesystem (PA 0802), utgitt av Statsbygg</a>"_s, this);
  // The address is read from the settings at each click, falling back to kStandardPage.
  connect(standard, &QLabel::linkActivated, this, [] {
    comm::OpenWebAddress(ReadSectionString(Section(), u"Dokumentasjon"_s, kStandardPage));
  });
  layout->addWidget(standard);

  auto* grid = new QGridLayout;
  int row = 0;
  // Editable boxes that never add typed text to their lists, so a label part can be free text
  // without changing the list files.
  const auto combo = [this] {
    auto* b = new QComboBox(this);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(360);
    return b;
  };
  const auto editButton = [this](int which) {
    QToolButton* b = SmallButton(u"..."_s, u"Rediger listen"_s, this);
    connect(b, &QToolButton::clicked, this, [this, which] { editList(which); });
    return b;
  };
  location_ = combo();
  grid->addWidget(new QLabel(u"Lokalisering:"_s, this), row, 0);
  grid->addWidget(location_, row, 1);
  grid->addWidget(editButton(kLocationList), row++, 2);

  // The group boxes are not editable; main groups come from SystemMainGroups, and subgroups are
  // filled once a main group is known.
  mainGroup_ = new QComboBox(this);
  mainGroup_->addItems(SystemMainGroups());
  mainGroup_->setCurrentIndex(-1);
  subgroup_ = new QComboBox(this);
  grid->addWidget(new QLabel(u"Systemgruppe:"_s, this), row, 0);
  auto* groups = new QHBoxLayout;
  groups->addWidget(mainGroup_, 1);
  groups->addWidget(subgroup_, 1);
  grid->addLayout(groups, row++, 1);

  system_ = combo();
  grid->addWidget(new QLabel(u"System:"_s, this), row, 0);
  grid->addWidget(system_, row, 1);
  auto* systemButtons = new QHBoxLayout;
  systemButtons->addWidget(editButton(kSystemList));
  QToolButton* findSystem = SmallButton(u"Søk"_s, u"Søk etter system"_s, this);
  nextSystem_ = new QPushButton(u">>"_s, this);
  nextSystem_->setToolTip(u"Neste treff"_s);
  // Disabled until a first search finds something, since it continues from the last hit.
  nextSystem_->setEnabled(false);
  systemButtons->addWidget(findSystem);
  systemButtons->addWidget(nextSystem_);
  grid->addLayout(systemButtons, row++, 2);

  // Running numbers start at "01"; the "+" buttons step them through increment.
  number_ = new QLineEdit(u"01"_s, this);
  grid->addWidget(new QLabel(u"Løpenummer:"_s, this), row, 0);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(number_);
  QToolButton* plusNumber = SmallButton(u"+"_s, u"Neste nummer"_s, this);
  numberRow->addWidget(plusNumber);
  numberRow->addStretch();
  grid->addLayout(numberRow, row++, 1);

  class_ = new QComboBox(this);
  class_->addItems(ComponentClasses());
  class_->setCurrentIndex(-1);
  grid->addWidget(new QLabel(u"Komponentklasse:"_s, this), row, 0);
  grid->addWidget(class_, row++, 1);

  component_ = combo();
  grid->addWidget(new QLabel(u"Produkt:"_s, this), row, 0);
  grid->addWidget(component_, row, 1);
  auto* componentButtons = new QHBoxLayout;
  componentButtons->addWidget(editButton(kComponentList));
  QToolButton* findComponent = SmallButton(u"Søk"_s, u"Søk etter produkt"_s, this);
  nextComponent_ = new QPushButton(u">>"_s, this);
  nextComponent_->setToolTip(u"Neste treff"_s);
  nextComponent_->setEnabled(false);
  componentButtons->addWidget(findComponent);
  componentButtons->addWidget(nextComponent_);
  grid->addLayout(componentButtons, row++, 2);

  typeNumber_ = new QLineEdit(u"01"_s, this);
  grid->addWidget(new QLabel(u"Løpenummer (type):"_s, this), row, 0);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(typeNumber_);
  QToolButton* plusType = SmallButton(u"+"_s, u"Neste nummer"_s, this);
  typeRow->addWidget(plusType);
  typeRow->addStretch();
  grid->addLayout(typeRow, row++, 1);

  unique_ = new QLineEdit(this);
  typeUnique_ = new QCheckBox(u"TYPE-unikt"_s, this);
  grid->addWidget(new QLabel(u"Unikt ID-nr."_s, this), row, 0);
  auto* uniqueRow = new QHBoxLayout;
  uniqueRow->addWidget(unique_);
  QToolButton* plusUnique = SmallButton(u"+"_s, u"Neste nummer"_s, this);
  uniqueRow->addWidget(plusUnique);
  uniqueRow->addWidget(typeUnique_);
  uniqueRow->addStretch();
  grid->addLayout(uniqueRow, row++, 1);

  text_ = combo();
  grid->addWidget(new QLabel(u"Tekst:"_s, this), row, 0);
  grid->addWidget(text_, row, 1);
  grid->addWidget(editButton(kTextList), row++, 2);
  layout->addLayout(grid);

  // The composed label, large and selectable by mouse so it can be copied by hand as well.
  labelView_ = new QLabel(this);
  labelView_->setObjectName(u"TfmLabel"_s);
  QFont lf = labelView_->font();
  lf.setBold(true);
  lf.setPointSize(lf.pointSize() * 2);
  labelView_->setFont(lf);
  labelView_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(labelView_);
  textView_ = new QLabel(this);
  layout->addWidget(textView_);

  auto* labelButtons = new QHBoxLayout;
  auto* copy = new QPushButton(u"Kopier til utklippstavlen"_s, this);
  auto* add = new QPushButton(u"Legg til liste"_s, this);
  labelButtons->addWidget(copy);
  labelButtons->addWidget(add);
  labelButtons->addStretch();
  layout->addLayout(labelButtons);

  layout->addWidget(new QLabel(u"Merkeliste:"_s, this));
  list_ = new QListWidget(this);
  // The form filters the list's key presses so Delete removes the current entry, as eventFilter
  // shows.
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);
  auto* listButtons = new QHBoxLayout;
  auto* save = new QPushButton(u"Lagre"_s, this);
  auto* open = new QPushButton(u"Åpne"_s, this);
  auto* take = new QPushButton(u"Hent fra liste"_s, this);
  listButtons->addWidget(save);
  listButtons->addWidget(open);
  listButtons->addWidget(take);
  listButtons->addStretch();
  fetch_ = new QPushButton(u"Hent"_s, this);
  fetch_->setToolTip(u"Bruk merkingen som utstyrsnummer"_s);
  // Hidden except while fetchLabel shows the window; it accepts the dialog so the label is
  // returned.
  fetch_->hide();
  auto* close = new QPushButton(u"&Lukk"_s, this);
  listButtons->addWidget(fetch_);
  listButtons->addWidget(close);
  layout->addLayout(listButtons);

  // Every change of a part rebuilds the label; the system also sets the grouping.
  for (QComboBox* b : {location_, component_, text_})
    connect(b, &QComboBox::currentTextChanged, this, [this] { rebuildLabel(); });
  // A system change also sets the main group, subgroup and class to match it.
  connect(system_, &QComboBox::currentTextChanged, this, [this] {
    rebuildLabel();
    setGrouping();
  });
  for (QLineEdit* e : {number_, typeNumber_, unique_})
    connect(e, &QLineEdit::textChanged, this, [this] { rebuildLabel(); });
  connect(typeUnique_, &QCheckBox::toggled, this, [this] { rebuildLabel(); });
  // Choosing from a list moves focus to the next field to fill.
  connect(location_, &QComboBox::activated, this, [this] { mainGroup_->setFocus(); });
  connect(system_, &QComboBox::activated, this, [this] { number_->setFocus(); });
  connect(component_, &QComboBox::activated, this, [this] { typeNumber_->setFocus(); });
  connect(mainGroup_, &QComboBox::activated, this, &TfmForm::chooseMainGroup);
  connect(subgroup_, &QComboBox::activated, this, &TfmForm::chooseSubgroup);
  connect(class_, &QComboBox::activated, this, &TfmForm::chooseClass);
  connect(plusNumber, &QToolButton::clicked, this, [this] { increment(number_); });
  connect(plusType, &QToolButton::clicked, this, [this] { increment(typeNumber_); });
  connect(plusUnique, &QToolButton::clicked, this, [this] { increment(unique_); });
  connect(findSystem, &QToolButton::clicked, this, [this] { search(true, false); });
  connect(nextSystem_, &QPushButton::clicked, this, [this] { search(true, true); });
  connect(findComponent, &QToolButton::clicked, this, [this] { search(false, false); });
  connect(nextComponent_, &QPushButton::clicked, this, [this] { search(false, true); });
  connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(label()); });
  connect(add, &QPushButton::clicked, this, &TfmForm::addToList);
  connect(take, &QPushButton::clicked, this, &TfmForm::takeFromList);
  connect(save, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, u"Lagre merkeliste"_s,
                                                      QDir(TfmFolder()).filePath(u"tfm-liste.csv"_s), kListFilter);
    // ".csv" is added only when the name has no dot at all: "liste" becomes "liste.csv", while
    // "liste.txt" is kept as chosen.
    if (!path.isEmpty()) saveList(path.endsWith(u".csv"_s, Qt::CaseInsensitive) || path.contains(QLatin1Char('.'))
                                      ? path
                                      : path + u".csv"_s);
  });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, u"Åpne merkeliste"_s,
                                                      QDir(TfmFolder()).filePath(u"tfm-liste.csv"_s), kListFilter);
    if (!path.isEmpty()) openList(path);
  });
  // Both buttons end through done(), which stores the texts and placement.
  connect(fetch_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmForm::label() const { return labelView_->text(); }

// Skipped while filling_, so a batch of field changes gives one rebuild at its end. The free text
// is shown below the label and is not part of it.
void TfmForm::rebuildLabel() {
  if (filling_) return;
  TfmFields f;
  f.location = location_->currentText();
  f.system = system_->currentText();
  f.number = number_->text();
  f.component = component_->currentText();
  f.typeNumber = typeNumber_->text();
  f.uniqueId = unique_->text();
  f.typeUnique = typeUnique_->isChecked();
  labelView_->setText(ComposeLabel(f));
  textView_->setText(text_->currentText());
}

// GroupingFor gives indices, or -1 for none. The boxes' signals are blocked so these settings do
// not reach their handlers.
void TfmForm::setGrouping() {
  const TfmGrouping g = GroupingFor(system_->currentText(), component_->currentText(), list(kSubgroupList));
  const QSignalBlocker b1(mainGroup_), b2(subgroup_), b3(class_);
  if (g.mainGroup >= 0) {
    mainGroup_->setCurrentIndex(g.mainGroup);
    // The subgroups of that main group, so that the one found can show.
    SetEntries(subgroup_, EntriesStartingLike(list(kSubgroupList), mainGroup_->currentText(), 1), false);
  }
  // g.subgroup indexes the full subgroup list while the box holds only the filtered part, so the
  // entry is looked up by its text. When it is not there, findText gives -1 and nothing is chosen.
  if (g.subgroup >= 0) subgroup_->setCurrentIndex(subgroup_->findText(list(kSubgroupList).value(g.subgroup)));
  if (g.componentClass >= 0) class_->setCurrentIndex(g.componentClass);
}

// One list per file in TfmListFiles, in that order, so the k…List constants index lists_. Typed
// texts are kept while the boxes are refilled.
void TfmForm::reloadLists() {
  lists_.clear();
  const QString folder = TfmFolder();
  for (int i = 0; i < TfmListFiles().size(); ++i) lists_ << ReadListFile(folder, i);
  filling_ = true;
  SetEntries(location_, list(kLocationList), true);
  SetEntries(system_, list(kSystemList), true);
  SetEntries(component_, list(kComponentList), true);
  SetEntries(text_, list(kTextList), true);
  filling_ = false;
  rebuildLabel();
  setGrouping();
}

// Sets the field only when the step succeeded. An empty field is left silently, and text that is
// no number beeps.
bool TfmForm::increment(QLineEdit* field) {
  QString text = field->text();
  switch (IncrementNumber(&text)) {
    case IncrementResult::Done: field->setText(text); return true;
    case IncrementResult::Empty: return false;
    case IncrementResult::NotNumber: QApplication::beep(); return false;
  }
  return false;
}

// The list line joins the current label and text; takeFromList splits it again.
void TfmForm::addToList() { list_->addItem(ListLine(label(), text_->currentText())); }

// Lists are reloaded first so the boxes hold the current files. A line whose label does not parse
// is refused with the parser's reason. A type-unique label fills the check box and leaves the
// unique number empty.
bool TfmForm::takeFromList() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return false;
  reloadLists();
  QString labelText, text;
  SplitListLine(item->text(), &labelText, &text);
  const TfmLabel parsed = ParseLabel(labelText);
  if (!parsed.ok) {
    ShowMessage(u"TFM"_s, u"Kan ikke hente merkingen \""_s + labelText + u"\": "_s + parsed.reason + u"."_s);
    return false;
  }
  filling_ = true;
  location_->setEditText(parsed.location);
  system_->setEditText(parsed.system);
  number_->setText(parsed.number);
  component_->setEditText(parsed.component);
  typeNumber_->setText(parsed.typeNumber);
  typeUnique_->setChecked(parsed.typeUnique());
  unique_->setText(parsed.typeUnique() ? QString() : parsed.unique);
  text_->setEditText(text);
  filling_ = false;
  rebuildLabel();
  setGrouping();
  return true;
}

// Lines are joined with CRLF and a trailing CRLF, written as UTF-8. QSaveFile replaces the target
// only on commit, so a failed write leaves any existing list as it was.
bool TfmForm::saveList(const QString& path) {
  QStringList lines;
  for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8()) < 0 ||
      !out.commit()) {
    ShowFailure(u"Kan ikke lagre merkelisten "_s + path + u": "_s + out.errorString());
    return false;
  }
  return true;
}

// Reads at most 16 MiB. The list is cleared only after a successful read. Lines split on LF are
// trimmed, which also removes a CR, and blank lines are skipped.
bool TfmForm::openList(const QString& path) {
  QByteArray data;
  QString why;
  if (!ReadFileLimited(path, 16 * 1024 * 1024, &data, &why)) {
    ShowFailure(u"Kan ikke åpne merkelisten "_s + path + u": "_s + why);
    return false;
  }
  list_->clear();
  for (const QString& line : DecodeText(data).split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    if (!l.isEmpty()) list_->addItem(l);
  }
  return true;
}

// A fresh search asks for the text with the last one as default; an empty answer stops. Otherwise
// it reloads the lists and stores the text. Choosing the hit changes the box text, which rebuilds
// the label, and the grouping is set to match.
bool TfmForm::search(bool system, bool next) {
  QComboBox* box = system ? system_ : component_;
  int& pos = system ? systemPos_ : componentPos_;
  QPushButton* nextButton = system ? nextSystem_ : nextComponent_;
  if (!next) {
    const QString text = AskText(system ? u"Søk etter system .."_s : u"Søk etter produkt .."_s, lastSearch_);
    if (text.isEmpty()) return false;
    reloadLists();
    lastSearch_ = text;
    WriteSectionString(Section(), u"SisteLet"_s, text);
  }
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
  // A fresh search starts at 0 and a next search one past the previous hit: with pos 3, the search
  // goes on from entry 4.
  const int from = !next ? 0 : pos + 1 > entries.size() ? 0 : pos + 1;
  const int found = FindEntry(entries, lastSearch_, from);
  if (found < 0) return false;
  pos = found;
  box->setCurrentIndex(found);
  nextButton->setEnabled(true);
  setGrouping();
  rebuildLabel();
  return true;
}

// Limits the subgroups to those matching the chosen main group.
void TfmForm::chooseMainGroup(int index) {
  if (index < 0) return;
  SetEntries(subgroup_, EntriesStartingLike(list(kSubgroupList), mainGroup_->itemText(index), 1), false);
}

// Limits the systems to the chosen subgroup. The system text is cleared, so the label is rebuilt
// without it.
void TfmForm::chooseSubgroup(int index) {
  if (index < 0) return;
  SetEntries(system_, EntriesStartingLike(list(kSystemList), subgroup_->itemText(index), 2), false);
  rebuildLabel();
}

// Limits the components to the chosen class and clears the component text.
void TfmForm::chooseClass(int index) {
  if (index < 0) return;
  SetEntries(component_, EntriesStartingLike(list(kComponentList), class_->itemText(index), 1), false);
  rebuildLabel();
}

// Opens the list file in its associated program when it exists. Edits saved later return through
// changeEvent, which reloads on activation.
void TfmForm::editList(int which) {
  const QString path = QDir(TfmFolder()).filePath(QString::fromLatin1(TfmListFiles().at(which).fileName));
  if (QFile::exists(path)) StartProgram(path);
  reloadLists();
}

// Sets the four texts under filling_; the caller rebuilds once afterwards.
void TfmForm::restoreTexts() {
  filling_ = true;
  // The first time, the first entry of each list, so that the label shows what it is made of.
  const bool first = !Settings().File().HasSection(Section());
  const auto restore = [first, this](QComboBox* box, const QString& key, int which) {
    const QString stored = ReadSectionString(Section(), key);
    box->setEditText(first && stored.isEmpty() ? list(which).value(0) : stored);
  };
  restore(location_, u"Lokalisering"_s, kLocationList);
  restore(component_, u"Produkt"_s, kComponentList);
  restore(system_, u"System"_s, kSystemList);
  restore(text_, u"Tekst"_s, kTextList);
  lastSearch_ = ReadSectionString(Section(), u"SisteLet"_s);
  filling_ = false;
}

// Stores the current part texts and the last search in the section that restoreTexts reads.
void TfmForm::storeTexts() {
  WriteSectionString(Section(), u"Lokalisering"_s, location_->currentText());
  WriteSectionString(Section(), u"System"_s, system_->currentText());
  WriteSectionString(Section(), u"Produkt"_s, component_->currentText());
  WriteSectionString(Section(), u"Tekst"_s, text_->currentText());
  WriteSectionString(Section(), u"SisteLet"_s, lastSearch_);
}

// Writes any list file that does not exist, logging each one. Lists are loaded before the texts
// are restored, so restored text lands in filled boxes. shown_ lets changeEvent reload only after
// this first show.
void TfmForm::showRegister() {
  for (const QString& path : WriteMissingListFiles(TfmFolder())) WriteLog(u"TFM: skrev listen "_s + path);
  QString mode = App().window.WindowMode;
  bedrivo::ui::RestoreWindowPlacement(this, kPlacement, mode);
  setWindowTitle(u"Kvistel TFM-system   1.03"_s);
  reloadLists();
  restoreTexts();
  rebuildLabel();
  setGrouping();
  shown_ = true;
  show();
  raise();
  activateWindow();
}

// The window is hidden before exec, because modality only takes effect on a hidden window. The
// label is returned only when "Hent" accepted the dialog; any other end gives no value.
std::optional<QString> TfmForm::fetchLabel(QWidget* over) {
  Q_UNUSED(over);
  // Shown again modally: modality only takes effect on a hidden window.
  hide();
  fetch_->show();
  showRegister();
  hide();
  const int r = exec();
  fetch_->hide();
  if (r != QDialog::Accepted) return std::nullopt;
  return label();
}

// Reloads whenever the shown window becomes active again.
void TfmForm::changeEvent(QEvent* e) {
  // Lists edited outside while the window was away come back when it is active again.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && shown_) reloadLists();
  QDialog::changeEvent(e);
}

// Closing by the window frame stores the same texts and placement as done does.
void TfmForm::closeEvent(QCloseEvent* e) {
  storeTexts();
  bedrivo::ui::SaveWindowPlacement(this, kPlacement, App().window.WindowMode);
  QDialog::closeEvent(e);
}

// Accept, reject and Escape end here without a close event, so the texts and placement are stored
// here as well.
void TfmForm::done(int r) {
  storeTexts();
  bedrivo::ui::SaveWindowPlacement(this, kPlacement, App().window.WindowMode);
  QDialog::done(r);
}

// Delete removes the current label line; with no current item, delete on null does nothing, and
// the key is consumed either way.
bool TfmForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    delete list_->currentItem();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

namespace {
// A QPointer turns null when the form is deleted, so TfmWindow then makes a new one.
QPointer<TfmForm>& Window() {
  static QPointer<TfmForm> window;
  return window;
}
}  // namespace

// Created on first use without a parent, so its lifetime is ended by DeleteTfmWindow.
TfmForm* TfmWindow() {
  if (!Window()) Window() = new TfmForm;
  return Window();
}

// Closing first runs closeEvent, so texts and placement are stored before the window is deleted.
void DeleteTfmWindow() {
  if (!Window()) return;
  // An open window keeps its texts and placement as a close does.
  if (Window()->isVisible()) Window()->close();
  delete Window().data();
}

// Uses the shared window, so its parts and lists carry over between calls.
std::optional<QString> ChooseTfmLabel(QWidget* over) { return TfmWindow()->fetchLabel(over); }

}  // namespace bedrivo::tools::ui
