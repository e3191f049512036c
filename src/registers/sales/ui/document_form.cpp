/*
 * The record screen for one kind of sales document. It combines header fields bound to the kind's
 * table, a line editor bar above a line grid, and commands for refresh, print, preview, mail and
 * note. A non-spontaneous show runs prepareOpening, which clears the application's document
 * context and refreshes and reloads the lookups. Every recordShown runs followRecord, which sets
 * this kind's context id, resets the contact restriction, reloads projects and sums the lines.
 * sumLines saves a header being edited, writes the line sums into the same row and re-reads it;
 * updateButtons then recomputes what is editable from status and write rights. DocumentNoteForm
 * edits the row's "object_text" in its own window, which can dock into the current list host.
 */
#include "registers/sales/ui/document_form.h"

#include "comm/compose_mail.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "print/print_settings.h"
#include "print/ui/print_now.h"
#include "registers/crm/persons_chooser.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/sales/bulk_line_prices.h"
#include "registers/sales/document_mail.h"
#include "registers/sales/document_open.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/line_query.h"
#include "registers/sales/orders.h"
#include "registers/sales/ui/header_helpers.h"
#include "registers/sales/ui/line_editor_bar.h"
#include "registers/sales/ui/line_grid.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_host.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

namespace {

// Rows of a lookup query as choices: "<id>" -> the text columns joined by a blank. The
// first entry is empty (no choice, id 0).
QList<shell::ChoiceItem> LookupItems(db::Dataset& qs, const QStringList& textFields) {
  // The leading empty entry with value 0 lets a box show "no choice".
  QList<shell::ChoiceItem> items{{QString(), 0}};
  // A closed query that cannot be opened yields only the empty entry, with no message.
  if (!qs.isOpen() && !qs.open()) return items;
  const int id = qs.fieldIndex(QStringLiteral("id"));
  QList<int> cols;
  // A missing column gives a negative index, which the row loop skips, so the text is built from
  // the columns that exist.
  for (const QString& f : textFields) cols << qs.fieldIndex(f);
  for (int r = 0; r < qs.rowCount(); ++r) {
    QStringList parts;
    for (int c : cols)
      if (c >= 0) parts << qs.valueAt(r, c).toString();
    // For example, the columns "12" and "Pump" give "12 Pump"; trimming removes the trailing blank
    // when the last column is empty.
    items << shell::ChoiceItem{parts.join(QLatin1Char(' ')).trimmed(), qs.valueAt(r, id)};
  }
  return items;
}

// The SQL must select the id first and the text second. A failing query is logged and leaves only
// the empty entry.
QList<shell::ChoiceItem> QueryItems(db::Connection& c, const QString& sql) {
  QList<shell::ChoiceItem> items{{QString(), 0}};
  db::Result r;
  if (!c.query(sql, r)) {
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    return items;
  }
  for (int i = 0; i < r.rowCount(); ++i) items << shell::ChoiceItem{r.value(i, 1).toString(), r.value(i, 0)};
  return items;
}

}  // namespace

// The base form gets the kind's record description, the kind's table from DocumentTable, and the
// kind's navigation commands.
DocumentForm::DocumentForm(db::DatabaseModule& dm, const DocumentDescriptor& kind, QWidget* parent)
    : RecordForm(kind.record, DocumentTable(dm, kind.kind), Commands{kind.navigation, kind.navigation, true}, parent),
      dm_(dm),
      kind_(kind) {
  // Runs before the actions are made; the header sets bar_, grid_ and pasteSubject_, which
  // updateButtons relies on.
  buildHeader();

  refresh_ = new QAction(QStringLiteral("Oppdater"), this);
  refresh_->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refresh_, &QAction::triggered, this, &DocumentForm::refreshDocument);
  addCommand(refresh_);
  print_ = new QAction(QStringLiteral("Utskrift"), this);
  print_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(print_, &QAction::triggered, this, [this] { printDocument(); });
  addCommand(print_);
  preview_ = new QAction(QStringLiteral("Forhåndsvis utskrift"), this);
  preview_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
  connect(preview_, &QAction::triggered, this, [this] { previewDocument(); });
  addCommand(preview_);
  mail_ = new QAction(QStringLiteral("Send på epost"), this);
  mail_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  connect(mail_, &QAction::triggered, this, [this] { mailDocument(); });
  addCommand(mail_);
  noteAction_ = new QAction(QStringLiteral("Vis notat"), this);
  connect(noteAction_, &QAction::triggered, this, &DocumentForm::showNote);
  addCommand(noteAction_);
  // Only print, mail and note get panel buttons; refresh and preview are reachable through
  // addCommand and their shortcuts.
  addPanelButton(print_);
  addPanelButton(mail_);
  addPanelButton(noteAction_);

  // The note form is bound to the same dataset as the header, so its text is a field of the
  // document's row.
  note_ = new DocumentNoteForm(dataset(), kind_.noteCaption, this);

  // "Lagre" also sums the lines (after the save the action's first connection made).
  auto afterSave = [this] {
    // If the dataset is still editing after the save (refused or failed), the lines are not
    // summed.
    if (!dataset().isEditing()) sumLines();
  };
  connect(saveAction(), &QAction::triggered, this, afterSave);
  connect(saveImage(), &QToolButton::clicked, this, afterSave);
  connect(this, &RecordForm::recordShown, this, &DocumentForm::followRecord);
  connect(this, &RecordForm::recordClosed, this, &DocumentForm::afterClose);
  connect(&binder(), &bedrivo::ui::RecordBinder::edited, this, [this](const QString& field) {
    // The application's current VAT code follows the field as it is edited, not only when it is
    // saved. A changed note text refreshes the "Notat" marker.
    if (field == QLatin1String("vatcode")) App().doc.CurrentVatCode = dataset().value(field).toInt();
    if (field == QLatin1String("object_text")) updateButtons();
  });
  // The profit is redrawn both when the edit state changes and when the cursor moves to another
  // row.
  connect(&dataset(), &db::Dataset::stateChanged, this, [this] { showProfit(); });
  connect(&dataset(), &db::Dataset::currentChanged, this, [this] { showProfit(); });
  // Saved with a status the list's filter leaves out ("Faktura" without an invoice, a paid
  // invoice set by hand): the re-read after the save would leave the screen on no document.
  setKeepsSavedRecord(true);
  // Runs last because updateButtons uses print_, preview_, pasteSubject_ and grid_ without null
  // checks; it returns early only while bar_ is still null.
  updateButtons();
}

// A note docked into the main window belongs to the dock for the time being: it goes with
// its record screen.
DocumentForm::~DocumentForm() {
  // When not docked, the note has this form as parent (from its constructor and floatBack), so Qt
  // deletes it as a child of the form.
  if (note_ && note_->isDocked()) delete note_;
}

void DocumentForm::buildHeader() {
  // The header's fields come from the kind's description; here they get their lookups and
  // what their buttons do.
  const auto box = [this](const char* field) { return qobject_cast<QComboBox*>(editor(QString::fromLatin1(field))); };
  company_ = box("companyid");
  contact_ = box("external_contact");
  status_ = box("status");
  payment_ = box("payment");
  user_ = box("userid");
  project_ = box("projectid");
  system_ = box("systemid");
  asset_ = box("assetid");
  job_ = box("jobid");
  order_ = box("orderid");
  subject_ = textChoiceBox(QStringLiteral("subject"));
  transport_ = textChoiceBox(QStringLiteral("transport"));
  department_ = textChoiceBox(QStringLiteral("department"));
  profitPercent_ = fieldLabel(QStringLiteral("ProfitPercent"));
  noteMarker_ = fieldLabel(QStringLiteral("NoteMarker"));
  companyButton_ = fieldButton(QStringLiteral("CompanyRecordButton"));
  contactButton_ = fieldButton(QStringLiteral("ContactRecordButton"));
  incotermsButton_ = fieldButton(QStringLiteral("IncotermsButton"));
  vatButton_ = fieldButton(QStringLiteral("VatToLinesButton"));
  addressButton_ = fieldButton(QStringLiteral("AddressButton"));

  // A kind's header may leave any of them out.
  const auto onClick = [this](QToolButton* button, const std::function<void()>& run) {
    if (button) connect(button, &QToolButton::clicked, this, run);
  };
  onClick(companyButton_, [this] {
    const qint64 id = dataset().value(QStringLiteral("companyid")).toLongLong();
    // An unset showCompany or showContact callback makes the button do nothing.
    if (id > 0 && showCompany) showCompany(id);
  });
  onClick(contactButton_, [this] {
    const qint64 id = dataset().value(QStringLiteral("external_contact")).toLongLong();
    if (id > 0 && showContact) showContact(id);
  });
  onClick(incotermsButton_, [this] { showIncotermsHelp(); });
  onClick(vatButton_, [this] {
    // The VAT code is written to all lines only while both the header and the lines are editable;
    // a successful change is followed by summing so the totals match the lines.
    if (!headerEditable_ || !linesEditable_) return;
    if (!SetVatCodeOnAllLines(dm_, kind_.kind)) return;
    sumLines();
  });
  onClick(addressButton_, [this] {
    if (pickAddress && headerEditable_) pickAddress();
  });
  onClick(fieldButton(QStringLiteral("PersonsButton")), [this] { choosePersons(); });
  // A double click on "Personer:" chooses as its button does.
  if (QWidget* persons = editor(QStringLiteral("persons"))) persons->installEventFilter(this);
  connect(this, &RecordForm::fieldCleared, this, [this](const QString& field) {
    // Clearing the contact lifts the company restriction, so all contacts are offered again.
    if (field == QLatin1String("external_contact")) restrictContacts(0);
  });

  // "Kopier" / "Lim inn": the text through the system clipboard; pasting is typing.
  copySubject_ = new QAction(QStringLiteral("Kopier"), this);
  connect(copySubject_, &QAction::triggered, this, [this] {
    if (subject_) QGuiApplication::clipboard()->setText(subject_->currentText());
  });
  pasteSubject_ = new QAction(QStringLiteral("Lim inn"), this);
  connect(pasteSubject_, &QAction::triggered, this, [this] {
    if (!headerEditable_ || !subject_) return;
    QLineEdit* e = subject_->lineEdit();
    // Carriage returns are dropped and line feeds become blanks, so a multi-line clipboard lands
    // on one line: "a\r\nb" becomes "a b".
    e->insert(QGuiApplication::clipboard()->text().remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The signal is emitted by hand so that listeners of textEdited see the paste as typed text.
    Q_EMIT e->textEdited(e->text());
  });
  if (subject_) subject_->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  if (subject_) connect(subject_->lineEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(subject_);
    menu.addAction(copySubject_);
    menu.addAction(pasteSubject_);
    menu.exec(subject_->lineEdit()->mapToGlobal(at));
  });

  // The panel's layout ends with a stretch, and addPanelButton inserts before it, so buttons line
  // up on the left in the order they were added.
  buttonPanel_ = new QWidget(this);
  buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
  auto* panel = new QHBoxLayout(buttonPanel_);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addStretch();

  // Until bar_ is set, updateButtons stops after the base class's part.
  bar_ = new LineEditorBar(dm_, kind_.lineKind, this);
  grid_ = new LineGrid(dm_, kind_.lineKind, this);
  bar_->attachGrid(grid_);
  // Every change made to the lines through the bar re-sums the document.
  connect(bar_, &LineEditorBar::linesChanged, this, &DocumentForm::sumLines);
  connect(grid_, &LineGrid::editFailed, this, &DocumentForm::reportError);

  addContent(buttonPanel_);
  addContent(bar_);
  // The grid, with stretch 1, takes the height left over by the panel and the bar.
  addContent(grid_, 1);

  if (company_) connect(company_, &QComboBox::activated, this, [this] {
    // This only acts while editing. The company's data is applied to the document and contacts are
    // narrowed to that company; a failure is reported, but the restriction and reload still
    // happen.
    if (!dataset().isEditing()) return;
    const qint64 id = dataset().value(QStringLiteral("companyid")).toLongLong();
    if (!ApplyCompanyToDocument(dm_, dataset(), id)) reportError(dataset().lastError());
    restrictContacts(id);
    // Reloading shows the values that ApplyCompanyToDocument wrote into the dataset.
    binder().load();
    updateButtons();
  });
  // Choosing a contact lifts the restriction to the company's contacts.
  if (contact_) connect(contact_, &QComboBox::activated, this, [this] {
    restrictContacts(0);
    binder().load();
    updateButtons();
  });
  if (status_) connect(status_, &QComboBox::activated, this, [this] {
    const QString status = dataset().value(QStringLiteral("status")).toString();
    statusChosen(status);
    updateButtons();
  });
}

// The field buttons are named "Clear_<field>", so "companyid" finds "Clear_companyid"; the result
// is null when the header has no such button.
QToolButton* DocumentForm::clearButton(const QString& field) const {
  return fieldButton(QStringLiteral("Clear_") + field);
}

bool DocumentForm::choosePersons() {
  // Returns whether ChoosePersons changed the value; the binder and buttons are reloaded in either
  // case.
  if (!headerEditable_ || !dataset().hasCurrent()) return false;
  const bool changed = crm::ChoosePersons(dataset(), crm::ui::PersonsPickerWindow(dm_.connection(), this));
  binder().load();
  updateButtons();
  return changed;
}

bool DocumentForm::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed, so it does not reach the persons editor itself.
  if (event->type() == QEvent::MouseButtonDblClick && watched == binder().editor(QStringLiteral("persons"))) {
    choosePersons();
    return true;
  }
  return RecordForm::eventFilter(watched, event);
}

void DocumentForm::changeEvent(QEvent* event) {
  RecordForm::changeEvent(event);
  // Back on the screen (after the main menu cleared the context): its document is current.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && dataset().isOpen() &&
      dataset().hasCurrent())
    setContext(dataset().currentId());
}

void DocumentForm::showIncotermsHelp() {
  // The help form is made on first use and kept; later calls only show it and bring it to the
  // front.
  if (!incoterms_) incoterms_ = new IncotermsHelpForm(this);
  incoterms_->show();
  incoterms_->raise();
}

void DocumentForm::showWindowListText() {
  const db::Dataset& t = dataset();
  // A number is shown during an insert too, even with no current row. For example, number 1005
  // gives the kind's text, a blank, and 1005; without a number the text stands alone.
  const QString number = t.isOpen() && (t.hasCurrent() || t.state() == db::Dataset::State::Insert)
                             ? t.value(QStringLiteral("ordernumber")).toString()
                             : QString();
  setWindowIconText(number.isEmpty() ? kind_.windowListText : kind_.windowListText + QLatin1Char(' ') + number);
}

QToolButton* DocumentForm::panelButton(const QString& text) const {
  // Matched on the button text, which the default action sets; null when no button matches.
  for (QToolButton* b : buttonPanel_->findChildren<QToolButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

void DocumentForm::addPanelButton(QAction* action) {
  auto* b = new QToolButton(buttonPanel_);
  b->setDefaultAction(action);
  auto* layout = static_cast<QHBoxLayout*>(buttonPanel_->layout());
  // Inserting at count minus one puts the button just before the closing stretch.
  layout->insertWidget(layout->count() - 1, b);
}

void DocumentForm::loadChoices() {
  // Only the lookups the kind's header has are read.
  const auto fill = [this](QComboBox* box, const std::function<QList<shell::ChoiceItem>()>& items) {
    if (box) binder().setChoiceItems(box, items());
  };
  fill(company_, [this] { return LookupItems(dm_.CompanyQS(), {QStringLiteral("companyname")}); });
  fill(user_, [this] { return LookupItems(dm_.UserQS(), {QStringLiteral("realname")}); });
  loadProjects();
  fill(system_, [this] { return LookupItems(dm_.SystemQS(), {QStringLiteral("systemnumber"), QStringLiteral("systemname")}); });
  fill(asset_, [this] { return LookupItems(dm_.AssetQS(), {QStringLiteral("assetnumber"), QStringLiteral("assetname")}); });
  fill(job_, [this] { return QueryItems(dm_.connection(), QStringLiteral("SELECT id, subject FROM jobs ORDER BY subject")); });
  // A purchase order's customer order, by number and text.
  fill(order_, [this] {
    return QueryItems(dm_.connection(), QStringLiteral("SELECT id, CONCAT_WS(' ', ordernumber, subject) FROM orders "
                                                       "ORDER BY id"));
  });
  // Reapplies the last contact restriction to the freshly read choices.
  restrictContacts(restrictedTo_);
}

void DocumentForm::loadProjects() {
  if (!project_) return;
  // Only active projects are offered (and the document's own, whatever its state).
  const int project = dataset().isOpen() ? dataset().value(QStringLiteral("projectid")).toInt() : 0;
  binder().setChoiceItems(project_, QueryItems(dm_.connection(),
                                               QStringLiteral("SELECT id, CONCAT_WS(' ', projectnumber, projectname) "
                                                              "FROM project WHERE projectstatus=10 OR id=") +
                                                   db::SqlInt(project) + QStringLiteral(" ORDER BY projectnumber")));
}

void DocumentForm::restrictContacts(qint64 companyId) {
  restrictedTo_ = companyId;
  if (!contact_) return;
  // A companyId of zero or below means no restriction, so all contacts are read.
  const QString where = companyId > 0 ? QStringLiteral(" WHERE companyid=") + db::SqlInt(companyId) : QString();
  QList<shell::ChoiceItem> items =
      QueryItems(dm_.connection(), QStringLiteral("SELECT id, realname FROM contact") + where +
                                       QStringLiteral(" ORDER BY realname"));
  // The contact the document has stays choosable (and shown) whatever the restriction.
  const int current = dataset().isOpen() ? dataset().value(QStringLiteral("external_contact")).toInt() : 0;
  // A document with no contact needs no extra entry.
  bool found = current == 0;
  for (const shell::ChoiceItem& i : items) found = found || i.value.toInt() == current;
  if (!found) {
    db::Result r;
    // The single extra row is read by id with a bound parameter; if no such contact exists,
    // nothing is added.
    if (dm_.connection().queryParams(QStringLiteral("SELECT realname FROM contact WHERE id=?"), {current}, r) &&
        r.rowCount() == 1)
      items << shell::ChoiceItem{r.value(0, 0).toString(), current};
  }
  binder().setChoiceItems(contact_, items);
}

void DocumentForm::setContext(qint64 id) {
  CurrentDocumentContext& c = App().doc;
  // Only the context field of this screen's kind is set, narrowed to int.
  const int value = static_cast<int>(id);
  switch (kind_.kind) {
    case DocumentKind::Order: c.CurrentOrderId = value; break;
    case DocumentKind::PurchaseOrder: c.CurrentPOId = value; break;
    case DocumentKind::Offer: c.CurrentOfferId = value; break;
    case DocumentKind::Invoice: c.CurrentInvoiceId = value; break;
  }
  // The VAT code is 0 when the context is cleared or there is no current row.
  c.CurrentVatCode = id != 0 && dataset().hasCurrent() ? dataset().value(QStringLiteral("vatcode")).toInt() : 0;
}

void DocumentForm::openDocument() {
  db::Dataset& t = dataset();
  if (!t.isOpen() && !db::OpenTable(t)) {
    reportError(t.lastError());
    return;
  }
  // Already showing: the opening steps run again for the record now current (showing
  // runs them otherwise; the record's own steps follow recordShown).
  if (isVisible()) prepareOpening();
  showRecord();
}

void DocumentForm::prepareOpening() {
  Q_EMIT opening();
  dm_.EnsureLookupTablesOpen();
  // Only lookup queries that are already open are refreshed; LookupItems opens closed ones when it
  // reads them.
  for (db::Dataset* qs : {&dm_.CompanyQS(), &dm_.UserQS(), &dm_.ProjectQS(), &dm_.SystemQS(), &dm_.AssetQS()})
    if (qs->isOpen()) qs->refresh();
  // Only one document screen is open at a time: the others' context values go.
  App().ClearDocumentContext();
  App().doc.LastItemMark.clear();
  // Reset before loadChoices so that the contact box starts unrestricted.
  restrictedTo_ = 0;
  loadChoices();
  // The standard texts as the company setup's files say now, the departments as the settings.
  reloadTextChoices();
  binder().load();
}

void DocumentForm::showEvent(QShowEvent* e) {
  // Skipped for spontaneous show events, which come from the window system rather than from the
  // program showing the screen.
  if (!e->spontaneous()) prepareOpening();
  RecordForm::showEvent(e);
}

void DocumentForm::followRecord(qint64 id) {
  db::Dataset& t = dataset();
  // A record still being inserted is saved before another shows.
  if (t.state() == db::Dataset::State::Insert && binder().userTyped()) saveRecord();
  setContext(id);
  restrictContacts(0);
  loadProjects();
  documentShown();
  sumLines();
  updateButtons();
}

// Does nothing in this class; followRecord calls it after the context and choices are set and
// before the lines are summed.
void DocumentForm::documentShown() {}

void DocumentForm::sumLines() {
  // A call made while a sum is running returns at once; the flag is cleared on every exit path
  // below.
  if (summing_) return;
  db::Dataset& t = dataset();
  if (!t.isOpen()) return;
  summing_ = true;
  // The id is 0 when there is no current row or the row is still being inserted, that is, when it
  // is not yet in the table.
  const qint64 id = t.hasCurrent() && t.state() != db::Dataset::State::Insert ? t.currentId() : 0;
  if (id == 0) {
    // With no document, the line list is filtered to document 0.
    SetItemsFilter(dm_, DocumentLineFilter(kind_.kind, 0));
  } else {
    // A header being typed into is saved first: the sums are written into the same row.
    if (t.isEditing() && !saveRecord()) {
      summing_ = false;
      return;
    }
    keepShownRecord();
    // If the save moved the cursor off this document, nothing is summed.
    if (!t.hasCurrent() || t.currentId() != id) {
      summing_ = false;
      return;
    }
    if (!SumDocumentLines(dm_, kind_.kind)) reportError(QStringLiteral("Summering av varelinjer feilet."));
    // The re-read shows in the header the sums that SumDocumentLines wrote; it is skipped while
    // editing.
    if (!t.isEditing()) t.refresh();
  }
  summing_ = false;
  binder().load();
  showProfit();
  updateButtons();
}

bool DocumentForm::newDocument() {
  // A visible screen first stores the totals of the document it is leaving.
  if (isVisible()) sumLines();
  if (!leaveRow()) return false;
  // Saved at once: the document has its number and id before anything is typed.
  if (NewDocument(dm_, kind_.kind) == 0) return false;
  openDocument();
  return true;
}

bool DocumentForm::deleteDocument() {
  db::Dataset& t = dataset();
  // With nothing current, or an edit in progress, the delete is refused without a message.
  if (!t.hasCurrent() || t.isEditing()) return false;
  if (!t.remove()) {
    // A vetoed delete is not reported again.
    if (!t.lastWasVetoed()) reportError(t.lastError());
    return false;
  }
  return true;
}

void DocumentForm::refreshDocument() {
  if (!leaveRow()) return;
  // A failed re-read is reported, but projects and sums still run.
  if (!dataset().refresh()) reportError(dataset().lastError());
  loadProjects();
  sumLines();
}

void DocumentForm::showProfit() {
  if (!profitPercent_) return;
  const db::Dataset& t = dataset();
  profitPercent_->setText(
      ProfitPercentText(t.value(QStringLiteral("profit")).toDouble(), t.value(QStringLiteral("ordertotal")).toDouble()));
}

QString DocumentForm::caption() const { return kind_.recordCaption; }

void DocumentForm::updateButtons() {
  RecordForm::updateButtons();
  if (!bar_) return;  // still being built
  db::Dataset& t = dataset();
  const QString status = t.value(QStringLiteral("status")).toString();
  const bool writeRight = t.isOpen() && !t.isReadOnly() && db::CanWrite(kind_.rightsKey);
  // The header is editable only with a current or inserting row, and then as HeaderEditable
  // decides from the kind, the status and the write right.
  headerEditable_ = t.hasCurrent() || t.state() == db::Dataset::State::Insert
                        ? HeaderEditable(kind_.kind, status, writeRight)
                        : false;
  setFieldsEditable(headerEditable_);
  // The status stays choosable where the table can be written: a document goes read-only
  // by its status, and any status may still be chosen by hand afterwards.
  if (status_) status_->setEnabled(writeRight && t.hasCurrent());
  // Looking at the company or contact is not editing: open whenever there is one.
  if (companyButton_) companyButton_->setEnabled(t.isOpen() && t.value(QStringLiteral("companyid")).toLongLong() > 0);
  if (contactButton_)
    contactButton_->setEnabled(t.isOpen() && t.value(QStringLiteral("external_contact")).toLongLong() > 0);
  pasteSubject_->setEnabled(headerEditable_);
  // Line editing depends on the "items" right and a writable line query, separately from the
  // document table's own right.
  const bool itemsWrite = db::CanWrite(QStringLiteral("items")) && !dm_.ItemsQuery().isReadOnly();
  linesEditable_ = LinesEditable(kind_.kind, status, itemsWrite) && t.hasCurrent();
  grid_->setEditable(linesEditable_);
  if (vatButton_) vatButton_->setEnabled(headerEditable_ && linesEditable_);
  bar_->setEnabled(linesEditable_);
  if (note_) note_->setEditable(headerEditable_);
  if (noteMarker_)
    noteMarker_->setText(t.value(QStringLiteral("object_text")).toString().trimmed().isEmpty() ? QString()
                                                                                              : QStringLiteral("Notat"));
  const bool current = t.hasCurrent();
  print_->setEnabled(current);
  preview_->setEnabled(current);
  headerBand()->setCaption(caption());
  showWindowListText();
}

namespace {
print::Printout PrintoutOf(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Invoice: return print::Printout::Invoice;
    case DocumentKind::Offer: return print::Printout::Offer;
    case DocumentKind::PurchaseOrder: return print::Printout::PurchaseOrder;
    // Order breaks out of the switch to the shared return.
    case DocumentKind::Order: break;
  }
  return print::Printout::Order;
}
}  // namespace

bool DocumentForm::printDocument() {
  if (!leaveRow() || !dataset().hasCurrent()) return false;
  // The screens print in the normal list font (a print dialog may have left the large one).
  print::Settings().WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), 8);
  setPrintOptions();
  // The id is narrowed to int for the print call.
  return print::PrintDocumentNow(dm_.connection(), PrintoutOf(kind_.kind), static_cast<int>(dataset().currentId()),
                                 this);
}

bool DocumentForm::previewDocument() {
  if (!leaveRow() || !dataset().hasCurrent()) return false;
  print::Settings().WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), 8);
  setPrintOptions();
  return print::PreviewDocument(dm_.connection(), PrintoutOf(kind_.kind), static_cast<int>(dataset().currentId()),
                                this);
}

bool DocumentForm::mailDocument() {
  if (!leaveRow() || !dataset().hasCurrent()) return false;
  const int id = static_cast<int>(dataset().currentId());
  DocumentMail mail;
  QString why;
  // The mail data is fetched first; without it nothing is printed, and the reason is shown.
  if (!DocumentMailFor(dm_.connection(), kind_.kind, id, &mail, &why)) {
    ShowFailure(why);
    return false;
  }
  print::Settings().WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), 8);
  setPrintOptions();
  QString pdf;
  // The PDF's path goes to ComposeMail together with the recipient and subject from
  // DocumentMailFor.
  if (!print::PrintDocumentToPdf(dm_.connection(), PrintoutOf(kind_.kind), id, &pdf, this)) return false;
  comm::ComposeMail(mail.recipient, mail.subject, QString(), pdf);
  return true;
}

void DocumentForm::showNote() {
  if (!note_) return;
  note_->show();
  note_->raise();
}

void DocumentForm::afterClose() {
  // Runs the closing hook, stores the totals of the last document, clears this kind's context, and
  // puts the note back to a hidden window of its own.
  closing();
  if (dataset().isOpen() && dataset().hasCurrent()) sumLines();
  setContext(0);
  if (note_) note_->closeNote();
}


DocumentNoteForm::DocumentNoteForm(db::Dataset& table, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), owner_(parent) {
  setObjectName(caption);
  setWindowTitle(caption);
  resize(950, 300);
  header_ = new bedrivo::ui::HeaderBand(caption, this);
  // A double click on the header toggles between docked and floating.
  connect(header_, &bedrivo::ui::HeaderBand::doubleClicked, this, [this] { isDocked() ? undock() : dock(); });
  binder_ = new bedrivo::ui::RecordBinder(table, this);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("object_text"));
  binder_->bindMemo(text_, QStringLiteral("object_text"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(header_);
  layout->addWidget(text_);
}

void DocumentNoteForm::dock() {
  bedrivo::ui::ListHost* host = bedrivo::ui::CurrentListHost();
  // Without a list host, or when already docked, nothing happens.
  if (!host || isDocked()) return;
  setWindowModality(Qt::NonModal);
  host->DockBottom(this);
}

void DocumentNoteForm::floatBack() {
  if (!isDocked()) return;
  // The width is reset to 950 and the height kept at no less than 300.
  const QSize size = QSize(950, qMax(height(), 300));
  setParent(owner_, Qt::Window);
  if (bedrivo::ui::ListHost* host = bedrivo::ui::CurrentListHost()) host->Undocked(this);
  // The host may have made it a window without an owner: it belongs to its screen.
  if (parentWidget() != owner_) setParent(owner_, Qt::Window);
  resize(size);
}

void DocumentNoteForm::undock() {
  if (!isDocked()) return;
  floatBack();
  show();
  raise();
}

void DocumentNoteForm::closeNote() {
  // Floating back first means a closed note ends, docked or not, as a hidden window of its screen.
  floatBack();
  hide();
}

void DocumentNoteForm::setEditable(bool editable) { binder_->setEditable(editable); }

}  // namespace bedrivo::sales::ui
