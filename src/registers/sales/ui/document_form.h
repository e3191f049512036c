#pragma once
// The record screen shared by the sales documents (orders and invoices now; offers and
// purchase orders use it later): the document header with its drop-downs and their
// defaults, the extended panel, the line editor bar and grid, the note window, printing
// and the read-only rules. Everything kind-specific comes from the DocumentDescriptor; a
// kind's screen adds its own commands and what its status changes do.
#include "registers/sales/ui/document_kind.h"
#include "shell/ui/record_form.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class LineEditorBar;
class LineGrid;
class DocumentNoteForm;

class DocumentForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  DocumentForm(db::DatabaseModule& dm, const DocumentDescriptor& kind, QWidget* parent = nullptr);
  ~DocumentForm() override;

  const DocumentDescriptor& kind() const { return kind_; }
  db::DatabaseModule& module() const { return dm_; }

  // Header widgets (by field: editor(field) of the record form works as well).
  QComboBox* companyBox() const { return company_; }
  QComboBox* contactBox() const { return contact_; }
  QComboBox* statusBox() const { return status_; }
  QComboBox* paymentBox() const { return payment_; }
  QComboBox* departmentBox() const { return department_; }
  QLabel* profitPercentLabel() const { return profitPercent_; }
  QLabel* noteMarker() const { return noteMarker_; }
  QGroupBox* extendedPanel() const { return extended_; }
  QToolButton* clearButton(const QString& field) const;  // the "X" beside a field
  QToolButton* addressButton() const { return addressButton_; }
  LineEditorBar* lineBar() const { return bar_; }
  LineGrid* lineGrid() const { return grid_; }
  DocumentNoteForm* noteForm() const { return note_; }
  QAction* printAction() const { return print_; }
  QAction* previewAction() const { return preview_; }
  QAction* mailAction() const { return mail_; }
  QAction* noteAction() const { return noteAction_; }
  QAction* refreshAction() const { return refresh_; }
  // A button of the screen's button panel by its text.
  QToolButton* panelButton(const QString& text) const;

  bool headerEditable() const { return headerEditable_; }
  bool linesEditable() const { return linesEditable_; }

  // "Hent adresse fra firmaregisteret": the company list in pick mode (set by the screens).
  std::function<void()> pickAddress;

  void updateButtons() override;

 public Q_SLOTS:
  // The opening steps for the current row of the document table, then the screen shows.
  void openDocument();
  // "Oppdater" (F5): re-reads the document and sums its lines.
  void refreshDocument();
  // Sums the lines into the header (unless the kind's rules leave it alone) and shows it.
  void sumLines();
  // "Utskrift" and "Forhåndsvis utskrift". True when printed (or shown).
  virtual bool printDocument();
  bool previewDocument();
  void showNote();

 Q_SIGNALS:
  // The screen is about to show a document: other document screens close first.
  void opening();

 protected:
  // Runs after the status drop-down wrote a new status (the value is in the dataset).
  virtual void statusChosen(const QString& status) { Q_UNUSED(status); }
  // Runs after a company was chosen and its defaults were filled in.
  virtual void companyChosen() {}
  // What closing the screen does before the context is cleared (an order delivers).
  virtual void closing() {}
  // The follow steps whenever another document shows (the kind adds its own).
  virtual void documentShown();
  // The kind's caption (the base shows the descriptor's record caption).
  virtual QString caption() const;
  void showEvent(QShowEvent* e) override;
  void addPanelButton(QAction* action);
  // Puts the cursor back on the document after an operation re-read the table; when its
  // new status took it out of the list's filter, the filter goes so that it stays shown.
  void keepShowing(qint64 id);
  void setContext(qint64 id);
  void reportFailure(const QString& text);

  db::DatabaseModule& dm_;
  const DocumentDescriptor& kind_;

 private:
  void buildHeader();
  void loadChoices();
  void prepareOpening();
  void restrictContacts(qint64 companyId);
  void loadProjects();
  void followRecord(qint64 id);
  void afterClose();
  void showProfit();

  QComboBox *company_ = nullptr, *contact_ = nullptr, *status_ = nullptr, *payment_ = nullptr,
            *department_ = nullptr, *user_ = nullptr, *project_ = nullptr, *system_ = nullptr,
            *asset_ = nullptr, *job_ = nullptr, *subject_ = nullptr, *transport_ = nullptr;
  QLabel *profitPercent_ = nullptr, *noteMarker_ = nullptr;
  QGroupBox* extended_ = nullptr;
  QToolButton* addressButton_ = nullptr;
  QToolButton* vatButton_ = nullptr;
  QList<QToolButton*> clearButtons_;
  QWidget* buttonPanel_ = nullptr;
  LineEditorBar* bar_ = nullptr;
  LineGrid* grid_ = nullptr;
  DocumentNoteForm* note_ = nullptr;
  QAction *print_ = nullptr, *preview_ = nullptr, *mail_ = nullptr, *noteAction_ = nullptr, *refresh_ = nullptr;
  bool headerEditable_ = true;
  bool linesEditable_ = true;
  bool summing_ = false;
  qint64 restrictedTo_ = 0;
};

// The note window ("Ordrenotat", "Fakturanotat"): the document's `object_text`, 950 wide.
class DocumentNoteForm : public QWidget {
  Q_OBJECT
 public:
  DocumentNoteForm(db::Dataset& table, const QString& caption, QWidget* parent = nullptr);
  QPlainTextEdit* editor() const { return text_; }
  void setEditable(bool editable);

 private:
  bedrivo::ui::RecordBinder* binder_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace bedrivo::sales::ui
