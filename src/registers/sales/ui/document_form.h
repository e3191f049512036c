#pragma once
// The record screen shared by the sales documents (orders, invoices, offers and purchase
// orders): the document header with its drop-downs and their
// defaults, the extended panel, the line editor bar and grid, the note window, printing
// and the read-only rules. Everything kind-specific comes from the DocumentDescriptor; a
// kind's screen adds its own commands and what its status changes do.
#include "registers/sales/ui/document_kind.h"
#include "shell/ui/record_form.h"

#include <QPointer>
#include <functional>

class QComboBox;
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
class IncotermsHelpForm;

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
  QToolButton* clearButton(const QString& field) const;  // the "X" beside a field
  QToolButton* addressButton() const { return addressButton_; }
  QComboBox* subjectBox() const { return subject_; }      // "Tekst:"
  QComboBox* transportBox() const { return transport_; }  // "Transportmåte:"
  // The "Kopier" / "Lim inn" menu of "Tekst:" (through the system clipboard).
  QAction* copySubjectAction() const { return copySubject_; }
  QAction* pasteSubjectAction() const { return pasteSubject_; }
  // The buttons that open the company's and the contact's record screens.
  QToolButton* companyRecordButton() const { return companyButton_; }
  QToolButton* contactRecordButton() const { return contactButton_; }
  // The "?" of "Leveringsbetingelse:" and the help window it opens.
  QToolButton* incotermsButton() const { return incotermsButton_; }
  IncotermsHelpForm* incotermsHelp() const { return incoterms_; }
  // What the desktop's window list shows for this screen: "Ordre <n>", "Faktura <n>".
  QString windowListText() const { return windowIconText(); }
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
  // The company's and the contact's record screens on an id (set by the screens).
  std::function<void(qint64 companyId)> showCompany;
  std::function<void(qint64 contactId)> showContact;

  void updateButtons() override;

 public Q_SLOTS:
  // The opening steps for the current row of the document table, then the screen shows.
  void openDocument();
  // "Ny post" and the list's "Ny": a new document, saved at once (number and defaults), in
  // editing on this screen.
  bool newDocument();
  // The delete command: the table's rules ask and refuse; the lines stay.
  bool deleteDocument();
  // "Oppdater" (F5): re-reads the document and sums its lines.
  void refreshDocument();
  // Sums the lines into the header (unless the kind's rules leave it alone) and shows it.
  void sumLines();
  // "Utskrift" and "Forhåndsvis utskrift". True when printed (or shown).
  virtual bool printDocument();
  bool previewDocument();
  // "Send på epost": the document through the PDF printer, then ComposeMail to its contact.
  bool mailDocument();
  void showNote();
  void showIncotermsHelp();
  // "Personer:" (its button or a double click): the persons chooser. True when changed.
  bool choosePersons();

 Q_SIGNALS:
  // The screen is about to show a document: other document screens close first.
  void opening();

 protected:
  // Runs after the status drop-down wrote a new status (the value is in the dataset).
  virtual void statusChosen(const QString& status) { Q_UNUSED(status); }
  // What closing the screen does before the context is cleared (an order delivers).
  virtual void closing() {}
  // The follow steps whenever another document shows (the kind adds its own).
  virtual void documentShown();
  // The printout's options before "Utskrift" and the preview (offers and purchase orders
  // set theirs; orders and invoices take them from the document).
  virtual void setPrintOptions() {}
  // The kind's caption (the base shows the descriptor's record caption).
  virtual QString caption() const;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void addPanelButton(QAction* action);
  void setContext(qint64 id);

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
  void showWindowListText();

  QComboBox *company_ = nullptr, *contact_ = nullptr, *status_ = nullptr, *payment_ = nullptr,
            *department_ = nullptr, *user_ = nullptr, *project_ = nullptr, *system_ = nullptr,
            *asset_ = nullptr, *job_ = nullptr, *order_ = nullptr, *subject_ = nullptr, *transport_ = nullptr;
  QLabel *profitPercent_ = nullptr, *noteMarker_ = nullptr;
  QToolButton* addressButton_ = nullptr;
  QToolButton* vatButton_ = nullptr;
  QToolButton *companyButton_ = nullptr, *contactButton_ = nullptr, *incotermsButton_ = nullptr;
  IncotermsHelpForm* incoterms_ = nullptr;
  QAction *copySubject_ = nullptr, *pasteSubject_ = nullptr;
  QWidget* buttonPanel_ = nullptr;
  LineEditorBar* bar_ = nullptr;
  LineGrid* grid_ = nullptr;
  QPointer<DocumentNoteForm> note_;
  QAction *print_ = nullptr, *preview_ = nullptr, *mail_ = nullptr, *noteAction_ = nullptr, *refresh_ = nullptr;
  bool headerEditable_ = true;
  bool linesEditable_ = true;
  bool summing_ = false;
  qint64 restrictedTo_ = 0;
};

// The note window ("Ordrenotat", "Fakturanotat"): the document's `object_text`, 950 wide.
// A double click on its header band docks it into the main window's docking area (through
// the list host) and another floats it back; it stays owned by its record screen.
class DocumentNoteForm : public QWidget {
  Q_OBJECT
 public:
  DocumentNoteForm(db::Dataset& table, const QString& caption, QWidget* parent);
  QPlainTextEdit* editor() const { return text_; }
  bedrivo::ui::HeaderBand* headerBand() const { return header_; }
  void setEditable(bool editable);
  bool isDocked() const { return !isWindow(); }
  void dock();
  void undock();
  // The record screen closes: a docked note floats back first, then hides.
  void closeNote();

 private:
  // Back to a window of its own, owned by the record screen again.
  void floatBack();

  QWidget* owner_;
  bedrivo::ui::HeaderBand* header_ = nullptr;
  bedrivo::ui::RecordBinder* binder_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace bedrivo::sales::ui
