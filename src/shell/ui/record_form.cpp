#include "shell/ui/record_form.h"

#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "shell/last_record_ids.h"
#include "shell/list_operations.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
  binder_ = new RecordBinder(ds_, this);
  build(commands);
  connect(&ds_, &db::Dataset::stateChanged, this, [this](db::Dataset::State s) {
    // A new row starts with nothing typed; so does a row back in browsing.
    if (s != db::Dataset::State::Edit) binder_->clearUserTyped();
    updateButtons();
  });
  connect(&ds_, &db::Dataset::currentChanged, this, &RecordForm::followId);
  connect(&ds_, &db::Dataset::reset, this, &RecordForm::followId);
  // A re-read outside this screen's own save (an operation, a save from the list) is
  // answered once the caller is done with the table.
  connect(&ds_, &db::Dataset::currentLeftView, this, [this] {
    if (keepsSavedRecord_) QTimer::singleShot(0, this, [this] { keepShownRecord(); });
  });
  updateButtons();
}

RecordForm::~RecordForm() = default;

void RecordForm::build(Commands commands) {
  header_ = new HeaderBand(d_.recordCaption, this);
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
  auto command = [this](const QString& caption, const QKeySequence& key, std::function<void()> run) {
    QAction* a = MenuCommand(this, menu_, caption, key, std::move(run));
    shortcuts_->add(a);
    return a;
  };
  save_ = command(QStringLiteral("Lagre"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveRecord(); });
  cancel_ = command(QStringLiteral("Avbryt"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { cancelRecord(); });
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
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    updateButtons();
    menu_->popup(mapToGlobal(p));
  });

  if (commands.fields) buildFields();
}

void RecordForm::buildFields() {
  auto* area = new QScrollArea(this);
  area->setObjectName(QStringLiteral("FieldsArea"));
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(area);
  auto* form = new QFormLayout(page);
  // Fields as wide as their content; the extra width stays on the right.
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  binder_->setFitWidths(true);
  QList<const shell::RecordField*> memos;
  for (const shell::RecordField& f : d_.fields) {
    if (f.editor == shell::EditorKind::Memo) {
      memos << &f;
      continue;
    }
    QWidget* editor = nullptr;
    QString label = f.caption;
    switch (f.editor) {
      case shell::EditorKind::Line:
      case shell::EditorKind::Password: {
        auto* e = new QLineEdit(page);
        if (f.editor == shell::EditorKind::Password) e->setEchoMode(QLineEdit::Password);
        binder_->bindLine(e, f.field, f.caption);
        editor = e;
        break;
      }
      case shell::EditorKind::Check: {
        auto* e = new QCheckBox(f.caption, page);
        binder_->bindCheck(e, f.field, f.checkedValue, f.uncheckedValue);
        editor = e;
        label.clear();
        break;
      }
      case shell::EditorKind::Choice: {
        auto* e = new QComboBox(page);
        e->setSizePolicy(QSizePolicy::Fixed, e->sizePolicy().verticalPolicy());
        binder_->bindChoice(e, f.field, f.choices);
        editor = e;
        break;
      }
      case shell::EditorKind::Display: {
        auto* e = new QLabel(page);
        e->setTextInteractionFlags(Qt::TextSelectableByMouse);
        binder_->bindDisplay(e, f.field);
        editor = e;
        break;
      }
      case shell::EditorKind::Memo:
        break;
    }
    editor->setObjectName(f.field);
    QWidget* row = editor;
    if (!f.button.isEmpty()) {
      row = new QWidget(page);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(editor, 1);
      auto* b = new QToolButton(row);
      b->setObjectName(f.button);
      b->setText(f.button);
      b->setToolTip(f.button);
      h->addWidget(b);
      h->addStretch();
      fieldButtons_ << b;
    }
    if (label.isEmpty()) form->addRow(row);
    else form->addRow(label, row);
  }
  for (const shell::RecordField* f : memos) {
    auto* e = new QPlainTextEdit(page);
    e->setObjectName(f->field);
    e->setTabChangesFocus(true);
    binder_->bindMemo(e, f->field);
    if (f->caption.isEmpty()) form->addRow(e);
    else form->addRow(f->caption, e);
  }
  area->setWidget(page);
  content_->addWidget(area);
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
  if (!ds_.isOpen() || (!ds_.hasCurrent() && ds_.state() != db::Dataset::State::Insert)) return 0;
  return ds_.value(QStringLiteral("id")).toLongLong();
}

void RecordForm::reportError(const QString& error) {
  ShowFailure(error);
}

void RecordForm::updateButtons() {
  const bool editing = ds_.isEditing();
  const bool writable = ds_.isOpen() && !ds_.isReadOnly();
  saveImage_->setVisible(editing);
  cancelImage_->setVisible(editing);
  save_->setEnabled(editing);
  cancel_->setEnabled(editing);
  if (new_) new_->setEnabled(!editing && writable);
  if (prior_) prior_->setEnabled(ds_.isOpen());
  if (next_) next_->setEnabled(ds_.isOpen());
  binder_->setEditable(writable);
  setWindowTitle(shell::RecordWindowTitle(d_, shownId()));
}

void RecordForm::followId() {
  setWindowTitle(shell::RecordWindowTitle(d_, shownId()));
  if (!isVisible()) return;
  const qint64 id = shownId();
  if (id == lastShownId_) return;
  lastShownId_ = id;
  if (id != 0) lastRecord_ = id;
  if (id != 0 && !d_.lastRecordKey.isEmpty()) shell::SetLastRecordId(d_.lastRecordKey, static_cast<int>(id));
  Q_EMIT recordShown(id);
}

void RecordForm::showRecord() {
  if (isWindow()) RestoreWindowPlacement(this, d_.recordWindowName, App().window.WindowMode);
  if (d_.modal && isWindow()) setWindowModality(Qt::ApplicationModal);
  binder_->load();
  updateButtons();
  show();
  raise();
  activateWindow();
  // Typing goes into the first field, unless the screen keeps a field from before.
  if (!focusWidget()) {
    for (const shell::RecordField& f : d_.fields) {
      QWidget* e = binder_->editor(f.field);
      if (e && e->isEnabled() && (e->focusPolicy() & Qt::TabFocus)) {
        e->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  const qint64 id = shownId();
  lastShownId_ = id;
  if (id != 0) lastRecord_ = id;
  if (id != 0 && !d_.lastRecordKey.isEmpty()) shell::SetLastRecordId(d_.lastRecordKey, static_cast<int>(id));
  Q_EMIT recordShown(id);
}

bool RecordForm::saveRecord() {
  QString error;
  if (!binder_->flush(&error)) {
    reportError(error);
    return false;
  }
  if (!ds_.isEditing()) return true;
  if (beforeSave && !beforeSave()) return false;
  if (ds_.post()) {
    if (keepsSavedRecord_) keepShownRecord();
    return true;
  }
  if (!ds_.lastWasVetoed()) reportError(ds_.lastError());
  return false;
}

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
  if (!isVisible() || !ds_.isOpen() || ds_.isEditing() || ds_.hasCurrent()) return;
  if (ds_.lostId() == 0 || ds_.lostId() != lastRecord_) return;
  // Deleted meanwhile (another workstation): nothing to keep, the list's filter stays.
  db::Result r;
  if (!ds_.connection().queryParams(QStringLiteral("SELECT id FROM ") + db::SqlIdent(ds_.tableName()) +
                                        QStringLiteral(" WHERE id=?"),
                                    {lastRecord_}, r) ||
      r.rowCount() != 1)
    return;
  keepShowing(lastRecord_);
}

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

bool RecordForm::leaveRow() {
  if (!ds_.isEditing()) return true;
  // A new row the user has typed nothing into is dropped, not saved as an empty record.
  if (ds_.state() == db::Dataset::State::Insert && !binder_->userTyped()) {
    ds_.cancel();
    return true;
  }
  return saveRecord();
}

bool RecordForm::priorRecord() {
  if (!leaveRow()) return false;
  return ds_.prior();
}

bool RecordForm::nextRecord() {
  if (!leaveRow()) return false;
  return ds_.next();
}

void RecordForm::finishClose() {
  SaveWindowPlacement(this, d_.recordWindowName, App().window.WindowMode);
  lastShownId_ = -1;
  Q_EMIT recordClosed();
}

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
  if (!leaveRow()) {
    e->ignore();
    return;
  }
  finishClose();
  e->accept();
}

}  // namespace bedrivo::ui
