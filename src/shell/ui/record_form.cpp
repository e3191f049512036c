/*
 * Shows one dataset row in a window built from a register description. The window has a header
 * band of image buttons, a context menu of shortcut commands, and field editors laid out either in
 * one scrolling form or in grids of panels. The editors are bound through RecordBinder, which
 * keeps them in step with the current row, while dataset signals drive the buttons, the window
 * title and the remembered record id. Moving to another row or closing goes through leaveRow,
 * which drops an untouched new row and otherwise saves; a save flushes pending editor text first.
 * When keepsSavedRecord_ is set, a row that drops out of view after a save or re-read is found
 * again by its id.
 */
#include "shell/ui/record_form.h"

#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "shell/last_record_ids.h"
#include "shell/list_operations.h"
#include "shell/ui/date_picker.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_host.h"
#include "shell/ui/menu_command.h"
#include "shell/ui/link_form.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/shortcut_priority.h"
#include "shell/ui/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

RecordForm::RecordForm(const shell::RegisterDescription& description, db::Dataset& dataset, QWidget* parent)
    : RecordForm(description, dataset, Commands{}, parent) {}

RecordForm::RecordForm(const shell::RegisterDescription& description, db::Dataset& dataset, Commands commands,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), d_(description), ds_(dataset) {
  setObjectName(d_.recordWindowName);
  // Created before build(), because makeEditor binds every editor through binder_.
  binder_ = new RecordBinder(ds_, this);
  build(commands);
  // Any state other than Edit clears the typed flag, so entering Insert starts a new row as
  // untouched and leaveRow can drop it.
  connect(&ds_, &db::Dataset::stateChanged, this, [this](db::Dataset::State s) {
    // A new row starts with nothing typed; so does a row back in browsing.
    if (s != db::Dataset::State::Edit) binder_->clearUserTyped();
    updateButtons();
  });
  // A move to another row and a full reset both go to followId, which updates the title and
  // reports the shown id.
  connect(&ds_, &db::Dataset::currentChanged, this, &RecordForm::followId);
  connect(&ds_, &db::Dataset::reset, this, &RecordForm::followId);
  // A re-read outside this screen's own save (an operation, a save from the list) is
  // answered once the caller is done with the table.
  connect(&ds_, &db::Dataset::currentLeftView, this, [this] {
    // Deferred to the next turn of the event loop, and only when this screen keeps its saved
    // record.
    if (keepsSavedRecord_) QTimer::singleShot(0, this, [this] { keepShownRecord(); });
  });
  // Sets the initial button state, before any state signal has arrived.
  updateButtons();
}

RecordForm::~RecordForm() = default;

void RecordForm::build(Commands commands) {
  header_ = new HeaderBand(d_.recordCaption, this);
  // The links image exists only when the description names link codes; otherwise linkImage_ is
  // never set.
  if (!d_.linkCodes.isEmpty()) {
    linkImage_ = header_->addImage(QStringLiteral("LinkImage"), QStringLiteral("Tilknytninger"),
                                   style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(linkImage_, &QToolButton::clicked, this, &RecordForm::showLinks);
  }
  saveImage_ = header_->addImage(QStringLiteral("SaveImage"), QStringLiteral("Lagre"),
                                 style()->standardIcon(QStyle::SP_DialogSaveButton));
  cancelImage_ = header_->addImage(QStringLiteral("CancelImage"), QStringLiteral("Avbryt"),
                                   style()->standardIcon(QStyle::SP_DialogCancelButton));
  closeImage_ = header_->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"),
                                  style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  connect(saveImage_, &QToolButton::clicked, this, &RecordForm::saveRecord);
  connect(cancelImage_, &QToolButton::clicked, this, &RecordForm::cancelRecord);
  connect(closeImage_, &QToolButton::clicked, this, &RecordForm::closeRecord);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  content_ = new QVBoxLayout;
  content_->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(content_, 1);

  shortcuts_ = new ShortcutPriority(this);
  menu_ = new QMenu(this);
  // Each command becomes a menu action with a key and is registered with the shortcut priority
  // handler.
  auto command = [this](const QString& caption, const QKeySequence& key, std::function<void()> run) {
    QAction* a = MenuCommand(this, menu_, caption, key, std::move(run));
    shortcuts_->add(a);
    return a;
  };
  save_ = command(QStringLiteral("Lagre"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveRecord(); });
  cancel_ = command(QStringLiteral("Avbryt"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { cancelRecord(); });
  // new_, prior_ and next_ are created only when their commands are asked for, and updateButtons
  // tests each before use.
  if (commands.newRecord)
    new_ = command(QStringLiteral("Ny post"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newRecord(); });
  if (commands.navigation) {
    menu_->addSeparator();
    prior_ = command(QStringLiteral("Forrige post"), QKeySequence(Qt::Key_PageUp), [this] { priorRecord(); });
    next_ = command(QStringLiteral("Neste post"), QKeySequence(Qt::Key_PageDown), [this] { nextRecord(); });
  }
  // Back to the main window from a record screen too, as from the lists.
  menu_->addSeparator();
  mainMenu_ = command(QStringLiteral("Hovedmeny"), QKeySequence(Qt::Key_F10), [] {
    if (ListHost* host = CurrentListHost()) host->ShowMainWindow();
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Buttons are refreshed before the menu pops up, so its enabled states match the current dataset
  // state.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    updateButtons();
    menu_->popup(mapToGlobal(p));
  });

  // Without commands.fields no editors are built, and the caller fills the screen through
  // addContent.
  if (commands.fields) buildFields();
}

namespace {

// A caption that presses its field's button when clicked.
class ClickableCaption : public QLabel {
 public:
  ClickableCaption(const QString& text, QWidget* parent, QToolButton* button) : QLabel(text, parent), button_(button) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only a left click on an enabled button presses it; the QPointer reads null once the button
    // is destroyed.
    if (e->button() == Qt::LeftButton && button_ && button_->isEnabled()) button_->click();
    QLabel::mouseReleaseEvent(e);
  }

 private:
  QPointer<QToolButton> button_;
};

// Refills a text drop-down without touching the text shown in it.
void SetTextEntries(QComboBox* box, const QStringList& texts) {
  // The shown text is saved first because clear() would wipe it; blocked signals keep the refill
  // from reporting changes.
  const QString shown = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  for (const QString& t : texts)
    if (!t.trimmed().isEmpty()) box->addItem(t);
  // Leaving no entry selected and then restoring the text keeps the field's value as it was typed
  // or loaded.
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

// The fields placed in the cell of field i, after it.
QList<const shell::RecordField*> BesideFields(const QList<shell::RecordField>& fields, qsizetype i) {
  QList<const shell::RecordField*> beside;
  // Only consecutive beside entries count: for fields A, B(beside), C(beside), D, field A gets B
  // and C, and D stops the run.
  for (qsizetype j = i + 1; j < fields.size() && fields[j].beside; ++j) beside << &fields[j];
  return beside;
}

QToolButton* SmallButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(tip);
  return b;
}

}  // namespace

// Builds the widget that matches the field's editor kind and binds it. Label fields are not bound
// and are kept in labels_ under their field name.
QWidget* RecordForm::makeEditor(const shell::RecordField& f, QWidget* parent) {
  QWidget* editor = nullptr;
  switch (f.editor) {
    case shell::EditorKind::Line:
    case shell::EditorKind::Password: {
      auto* e = new QLineEdit(parent);
      if (f.editor == shell::EditorKind::Password) e->setEchoMode(QLineEdit::Password);
      binder_->bindLine(e, f.field, f.caption);
      editor = e;
      break;
    }
    case shell::EditorKind::Memo: {
      auto* e = new QPlainTextEdit(parent);
      e->setTabChangesFocus(true);
      if (f.maxHeight > 0) e->setMaximumHeight(f.maxHeight);
      binder_->bindMemo(e, f.field);
      editor = e;
      break;
    }
    case shell::EditorKind::Check: {
      auto* e = new QCheckBox(f.caption, parent);
      binder_->bindCheck(e, f.field, f.checkedValue, f.uncheckedValue);
      editor = e;
      break;
    }
    case shell::EditorKind::Choice: {
      auto* e = new QComboBox(parent);
      binder_->bindChoice(e, f.field, f.choices);
      editor = e;
      break;
    }
    case shell::EditorKind::TextChoice: {
      auto* box = new QComboBox(parent);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      // The box's line edit is bound as a Line, so the binder handles its text like any typed
      // field.
      binder_->bindLine(box->lineEdit(), f.field, f.caption);
      // Taking an entry is typing it.
      connect(box, &QComboBox::activated, box, [box](int) {
        // Picking an entry does not emit textEdited, so emitting it here lets the binder write the
        // chosen text and mark the row as typed.
        Q_EMIT box->lineEdit()->textEdited(box->lineEdit()->text());
      });
      textChoices_.insert(f.field, box);
      editor = box;
      break;
    }
    case shell::EditorKind::Display: {
      auto* e = new QLabel(parent);
      e->setTextInteractionFlags(Qt::TextSelectableByMouse);
      binder_->bindDisplay(e, f.field);
      editor = e;
      break;
    }
    case shell::EditorKind::Label: {
      auto* e = new QLabel(parent);
      labels_.insert(f.field, e);
      editor = e;
      break;
    }
  }
  // The field name becomes the object name, so the editor can be found by name.
  editor->setObjectName(f.field);
  if (!f.tip.isEmpty()) editor->setToolTip(f.tip);
  return editor;
}

QToolButton* RecordForm::makeButton(const shell::RecordField& f, QWidget* parent) {
  // The text falls back to the button's name. The tip is buttonTip when given, else the name when
  // no text was set, else empty.
  const QString text = f.buttonText.isEmpty() ? f.button : f.buttonText;
  const QString tip = !f.buttonTip.isEmpty() ? f.buttonTip : f.buttonText.isEmpty() ? f.button : QString();
  QToolButton* b = SmallButton(parent, f.button, text, tip);
  fieldButtons_ << b;
  // Only these buttons are enabled and disabled together with the fields' writability.
  if (f.buttonFollowsEditing) editingButtons_ << b;
  return b;
}

// Returns the bare editor when there is nothing to place beside it. Otherwise it returns a row
// holding the editor, its clear and date buttons, its own buttons when withButton is set, and the
// beside fields.
QWidget* RecordForm::makeCell(const shell::RecordField& f, const QList<const shell::RecordField*>& beside,
                              QWidget* parent, bool withButton, bool stretchAfter) {
  QWidget* editor = makeEditor(f, parent);
  const bool button = withButton && !f.button.isEmpty();
  if (!f.clearButton && !f.datePicker && !button && beside.isEmpty() && (!withButton || f.moreButtons.isEmpty()))
    return editor;
  auto* cell = new QWidget(parent);
  auto* h = new QHBoxLayout(cell);
  h->setContentsMargins(0, 0, 0, 0);
  // The editor was created under parent and has to move into the new cell.
  editor->setParent(cell);
  // A field beside another keeps its own width; the first takes what is left.
  h->addWidget(editor, f.beside ? 0 : 1);
  if (f.clearButton) {
    QToolButton* x = SmallButton(cell, QStringLiteral("Clear_") + f.field, QStringLiteral("X"), QString());
    connect(x, &QToolButton::clicked, this, [this, field = f.field] { clearField(field); });
    fieldButtons_ << x;
    editingButtons_ << x;
    h->addWidget(x);
  }
  if (f.datePicker) {
    QToolButton* pick = SmallButton(cell, QStringLiteral("Pick_") + f.field, QStringLiteral("..."),
                                    QStringLiteral("Velg dato"));
    connect(pick, &QToolButton::clicked, this, [this, field = f.field] { pickDate(field); });
    fieldButtons_ << pick;
    editingButtons_ << pick;
    h->addWidget(pick);
  }
  if (button) h->addWidget(makeButton(f, cell));
  if (withButton)
    for (const QString& name : f.moreButtons) {
      QToolButton* b = SmallButton(cell, name, name, name);
      fieldButtons_ << b;
      h->addWidget(b);
    }
  // Beside fields are built with no beside list of their own, so nesting stops at one level.
  for (const shell::RecordField* b : beside) h->addWidget(makeCell(*b, {}, cell, true, false));
  if (stretchAfter) h->addStretch();
  return cell;
}

void RecordForm::buildFields() {
  // Panels take precedence; the single scrolling form is used only when the description has none.
  if (!d_.panels.isEmpty()) {
    buildPanels();
    return;
  }
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("FieldsArea"));
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(area);
  auto* form = new QFormLayout(page);
  // Fields as wide as their content; the extra width stays on the right.
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Fitted widths for the line editors apply only in this form layout.
  binder_->setFitWidths(true);
  QList<const shell::RecordField*> memos;
  for (int i = 0; i < d_.fields.size(); ++i) {
    const shell::RecordField& f = d_.fields[i];
    if (f.beside) continue;  // placed with the field before
    // Memo editors are collected and added after every other row, so they sit at the bottom in
    // description order.
    if (f.editor == shell::EditorKind::Memo) {
      memos << &f;
      continue;
    }
    QWidget* row = makeCell(f, BesideFields(d_.fields, i), page, true, true);
    // Only fixed-list choice boxes get a fixed width; editable text choices keep growing with the
    // form.
    if (auto* box = qobject_cast<QComboBox*>(binder_->editor(f.field)); box && f.editor == shell::EditorKind::Choice)
      box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    // A check box carries its own caption, so it gets no form label.
    if (f.caption.isEmpty() || f.editor == shell::EditorKind::Check) form->addRow(row);
    else form->addRow(f.caption, row);
  }
  for (const shell::RecordField* f : memos) {
    QWidget* e = makeEditor(*f, page);
    if (f->caption.isEmpty()) form->addRow(e);
    else form->addRow(f->caption, e);
  }
  area->setWidget(page);
  content_->addWidget(area);
}

void RecordForm::buildPanels() {
  auto* fields = new QWidget(this);
  fields->setObjectName(QStringLiteral("Fields"));
  auto* side = new QHBoxLayout(fields);
  side->setContentsMargins(0, 0, 0, 0);
  // Each panel column takes two grid columns: the caption goes in column 2*col and the cell in
  // 2*col+1.
  struct Place {
    QWidget* page;
    QGridLayout* grid;
    int columns;
    int row = 0, col = 0;
  };
  QList<Place> places;
  for (const shell::FieldPanel& p : d_.panels) {
    QWidget* page = p.framed ? new QGroupBox(fields) : new QWidget(fields);
    page->setObjectName(p.name);
    auto* grid = new QGridLayout(page);
    if (!p.framed) grid->setContentsMargins(0, 0, 0, 0);
    side->addWidget(page, p.stretch);
    places << Place{page, grid, qMax(1, p.columns)};
  }
  for (int i = 0; i < d_.fields.size(); ++i) {
    const shell::RecordField& f = d_.fields[i];
    if (f.beside) continue;  // placed with the field before
    const QList<const shell::RecordField*> beside = BesideFields(d_.fields, i);
    // A panel index out of range is clamped to the first or the last panel.
    Place& p = places[qBound(0, f.panel, places.size() - 1)];
    // For example, 2 columns use grid columns 0 to 3, so lastColumn is 3.
    const int lastColumn = p.columns * 2 - 1;
    // A whole-row field starts on a fresh row when the current row is partly filled.
    if (f.wholeRow && p.col != 0) p.col = 0, ++p.row;
    QWidget* cell = makeCell(f, beside, p.page, !f.wholeRow, false);
    // A whole-row field's button gets its own last grid column, which is why makeCell was told not
    // to add buttons.
    QToolButton* rowButton = f.wholeRow && !f.button.isEmpty() ? makeButton(f, p.page) : nullptr;
    QLabel* caption = nullptr;
    if (!f.caption.isEmpty() && f.editor != shell::EditorKind::Check) {
      // fieldButton looks only among the buttons made so far; this field's button was created just
      // above, so the caption can find it.
      caption = f.captionClicks ? new ClickableCaption(f.caption, p.page, fieldButton(f.button)) : new QLabel(f.caption, p.page);
      caption->setBuddy(cell);
      if (!f.captionName.isEmpty()) {
        caption->setObjectName(f.captionName);
        labels_.insert(f.captionName, caption);
      }
    }
    if (f.wholeRow) {
      const int first = caption ? 1 : 0;
      if (caption) p.grid->addWidget(caption, p.row, 0);
      // With 2 columns and a caption, the cell starts at column 1 and spans 2 columns when a row
      // button takes column 3, or 3 columns without one.
      p.grid->addWidget(cell, p.row, first, 1, (rowButton ? lastColumn : lastColumn + 1) - first);
      if (rowButton) p.grid->addWidget(rowButton, p.row, lastColumn);
      ++p.row;
      continue;
    }
    if (caption) p.grid->addWidget(caption, p.row, p.col * 2);
    p.grid->addWidget(cell, p.row, p.col * 2 + 1);
    // Once every column of the row is used, placement wraps to the first column of the next row.
    if (++p.col == p.columns) p.col = 0, ++p.row;
  }
  content_->addWidget(fields);
}

void RecordForm::addContent(QWidget* widget, int stretch) { content_->addWidget(widget, stretch); }

QComboBox* RecordForm::textChoiceBox(const QString& field) const { return textChoices_.value(field); }

QLabel* RecordForm::fieldLabel(const QString& name) const { return labels_.value(name); }

// Refills text drop-downs and choice boxes from the description's callbacks, so lists read from
// tables show current data.
void RecordForm::reloadTextChoices() {
  for (const shell::RecordField& f : d_.fields) {
    if (f.textChoices)
      if (QComboBox* box = textChoices_.value(f.field)) SetTextEntries(box, f.textChoices());
    if (f.choiceSource && f.editor == shell::EditorKind::Choice)
      if (auto* box = qobject_cast<QComboBox*>(binder_->editor(f.field))) binder_->setChoiceItems(box, f.choiceSource());
  }
}

void RecordForm::setFieldsEditable(bool editable) {
  fieldsEditable_ = editable;
  binder_->setEditable(editable);
  for (QToolButton* b : editingButtons_) b->setEnabled(editable);
}

// Returns true only when the dataset now holds the picked date. It returns false when there is no
// line editor, the fields are read-only, there is no row, the dialog is cancelled, or the value
// did not take.
bool RecordForm::pickDate(const QString& field) {
  auto* e = qobject_cast<QLineEdit*>(binder_->editor(field));
  if (!e || !fieldsEditable_ || !ds_.hasCurrent()) return false;
  // The picker starts at the field's current date, which is invalid when the field is empty.
  DatePickerDialog picker(ds_.value(field).toDate(), this);
  picker.move(e->mapToGlobal(QPoint(0, e->height())));
  if (picker.exec() != QDialog::Accepted || !picker.chosenDate().isValid()) return false;
  // Written as typed text, so the row goes into editing as with the keyboard.
  e->setText(picker.chosenDate().toString(QStringLiteral("dd.MM.yyyy")));
  Q_EMIT e->textEdited(e->text());
  // Reading the value back shows whether the binder accepted the typed date.
  return ds_.value(field).toDate() == picker.chosenDate();
}

void RecordForm::clearField(const QString& field) {
  if (!fieldsEditable_) return;
  // Clearing writes 0; on failure the error is shown and nothing else changes.
  if (!ds_.setValue(field, 0)) {
    reportError(ds_.lastError());
    return;
  }
  Q_EMIT fieldCleared(field);
  // The whole binder reloads, so every editor shows the row after the clear.
  binder_->load();
  updateButtons();
}

QWidget* RecordForm::editor(const QString& field) const { return binder_->editor(field); }

QToolButton* RecordForm::fieldButton(const QString& name) const {
  for (QToolButton* b : fieldButtons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void RecordForm::addCommand(QAction* action) {
  action->setParent(this);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(action);
  menu_->addAction(action);
  shortcuts_->add(action);
}

qint64 RecordForm::shownId() const {
  // Gives 0 when the dataset is closed or has no row, unless a new row is being inserted.
  if (!ds_.isOpen() || (!ds_.hasCurrent() && ds_.state() != db::Dataset::State::Insert)) return 0;
  return ds_.value(QStringLiteral("id")).toLongLong();
}

void RecordForm::reportError(const QString& error) {
  ShowFailure(error);
}

void RecordForm::updateButtons() {
  const bool editing = ds_.isEditing();
  const bool writable = ds_.isOpen() && !ds_.isReadOnly();
  // Save and cancel are offered only while editing, and a new row only when not editing and the
  // table is writable.
  saveImage_->setVisible(editing);
  cancelImage_->setVisible(editing);
  save_->setEnabled(editing);
  cancel_->setEnabled(editing);
  if (new_) new_->setEnabled(!editing && writable);
  if (prior_) prior_->setEnabled(ds_.isOpen());
  if (next_) next_->setEnabled(ds_.isOpen());
  setFieldsEditable(writable);
  setWindowTitle(shell::RecordWindowTitle(d_, shownId()));
}

// The title is always updated; the rest runs only while visible and only when the id differs from
// the last one reported.
void RecordForm::followId() {
  setWindowTitle(shell::RecordWindowTitle(d_, shownId()));
  if (!isVisible()) return;
  const qint64 id = shownId();
  if (id == lastShownId_) return;
  lastShownId_ = id;
  // Id 0 is reported through recordShown but is never remembered or stored as the last record.
  if (id != 0) lastRecord_ = id;
  // The stored id is narrowed to int.
  if (id != 0 && !d_.lastRecordKey.isEmpty()) shell::SetLastRecordId(d_.lastRecordKey, static_cast<int>(id));
  Q_EMIT recordShown(id);
}

void RecordForm::showRecord() {
  // Placement and modality apply only when the form is a top-level window, not when it is
  // embedded.
  if (isWindow()) RestoreWindowPlacement(this, d_.recordWindowName, App().window.WindowMode);
  if (d_.modal && isWindow()) setWindowModality(Qt::ApplicationModal);
  // Choices are refilled before load, so choice boxes already hold their items when the values are
  // shown.
  reloadTextChoices();
  binder_->load();
  updateButtons();
  show();
  raise();
  activateWindow();
  // Typing goes into the first field, unless the screen keeps a field from before.
  if (d_.focusFirstField && !focusWidget()) {
    for (const shell::RecordField& f : d_.fields) {
      QWidget* e = binder_->editor(f.field);
      if (e && e->isEnabled() && (e->focusPolicy() & Qt::TabFocus)) {
        e->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  // Unlike followId, this reports the id on every call, even when it equals the last one.
  const qint64 id = shownId();
  lastShownId_ = id;
  if (id != 0) lastRecord_ = id;
  if (id != 0 && !d_.lastRecordKey.isEmpty()) shell::SetLastRecordId(d_.lastRecordKey, static_cast<int>(id));
  Q_EMIT recordShown(id);
}

// Pending editor text is flushed first, since a value kept in an editor has not reached the row
// yet.
bool RecordForm::saveRecord() {
  QString error;
  if (!binder_->flush(&error)) {
    reportError(error);
    return false;
  }
  // Nothing to save counts as success.
  if (!ds_.isEditing()) return true;
  // beforeSave can stop the save without any message.
  if (beforeSave && !beforeSave()) return false;
  if (ds_.post()) {
    if (keepsSavedRecord_) keepShownRecord();
    return true;
  }
  // A save the dataset vetoed is not reported as an error.
  if (!ds_.lastWasVetoed()) reportError(ds_.lastError());
  return false;
}

// Ignores id 0 and an id already current. When the id is not found under the current filter, the
// filter is cleared and the search is tried once more.
void RecordForm::keepShowing(qint64 id) {
  if (id == 0 || (ds_.hasCurrent() && ds_.currentId() == id)) return;
  if (!ds_.locate(id)) {
    if (!ds_.setFilter(QString())) reportError(ds_.lastError());
    ds_.locate(id);
  }
  binder_->load();
  updateButtons();
}

void RecordForm::keepShownRecord() {
  // Acts only when the window is visible, the dataset is open and browsing with no current row,
  // and the lost id is the record shown last.
  if (!isVisible() || !ds_.isOpen() || ds_.isEditing() || ds_.hasCurrent()) return;
  if (ds_.lostId() == 0 || ds_.lostId() != lastRecord_) return;
  // Deleted meanwhile (another workstation): nothing to keep, the list's filter stays.
  db::Result r;
  // Returns when the query fails or does not give exactly one row.
  if (!ds_.connection().queryParams(QStringLiteral("SELECT id FROM ") + db::SqlIdent(ds_.tableName()) +
                                        QStringLiteral(" WHERE id=?"),
                                    {lastRecord_}, r) ||
      r.rowCount() != 1)
    return;
  keepShowing(lastRecord_);
}

// Cancelling a new row also closes the window, because no record is left to show.
void RecordForm::cancelRecord() {
  if (!ds_.isEditing()) return;
  const bool wasNew = ds_.state() == db::Dataset::State::Insert;
  ds_.cancel();
  binder_->load();
  if (wasNew && isVisible()) {
    finishClose();
    hide();
  }
}

bool RecordForm::newRecord() {
  if (ds_.isEditing()) return false;
  if (!ds_.insert()) {
    if (!ds_.lastWasVetoed()) reportError(ds_.lastError());
    return false;
  }
  binder_->load();
  return true;
}

// Returns true when the caller may leave the row: it was not editing, it was an untouched new row
// that got dropped, or the save succeeded.
bool RecordForm::leaveRow() {
  if (!ds_.isEditing()) return true;
  // A new row the user has typed nothing into is dropped, not saved as an empty record.
  if (ds_.state() == db::Dataset::State::Insert && !binder_->userTyped()) {
    ds_.cancel();
    return true;
  }
  return saveRecord();
}

// The move happens only after the row has been left, and returns the dataset's own result.
bool RecordForm::priorRecord() {
  if (!leaveRow()) return false;
  return ds_.prior();
}

bool RecordForm::nextRecord() {
  if (!leaveRow()) return false;
  return ds_.next();
}

// Setting lastShownId_ to -1 makes the next followId treat any id as a new one.
void RecordForm::finishClose() {
  SaveWindowPlacement(this, d_.recordWindowName, App().window.WindowMode);
  lastShownId_ = -1;
  Q_EMIT recordClosed();
}

// The heading is the chosen field's value, or else the id. Returns the chosen entry, or 0 when
// nothing was chosen or no record is shown.
int RecordForm::showLinks() {
  if (d_.linkCodes.isEmpty() || shownId() == 0) return 0;
  const QString heading = d_.linkHeadingField.isEmpty() ? QString::number(shownId())
                                                         : ds_.value(d_.linkHeadingField).toString();
  const int entry = ShowLinkForm(d_.linkCodes, heading, this);
  if (entry != 0) Q_EMIT linkChosen(entry);
  return entry;
}

bool RecordForm::closeRecord() {
  if (!leaveRow()) return false;
  finishClose();
  hide();
  return true;
}

void RecordForm::closeEvent(QCloseEvent* e) {
  // When leaving the row fails, the close is ignored and the window stays open with the row still
  // being edited.
  if (!leaveRow()) {
    e->ignore();
    return;
  }
  finishClose();
  e->accept();
}

}  // namespace bedrivo::ui
