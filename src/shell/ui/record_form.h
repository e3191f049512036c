#pragma once
// The record screen of a register: a header band with the caption, the save and cancel
// images (shown exactly while the row is being edited or inserted) and the close image;
// the fields of the register's description with their editors; a context menu with
// "Lagre", "Avbryt", "Ny post", "Forrige post" and "Neste post". It shows the current row
// of the register's shared dataset, so it follows the list and the list follows it.
//
// Nothing typed is dropped silently: moving to another row and closing the window save
// the row first, and when the save fails the message shows and nothing moves.
#include "shell/register_description.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::ui {

class HeaderBand;
class RecordBinder;

class RecordForm : public QWidget {
  Q_OBJECT
 public:
  struct Commands {
    bool newRecord = true;   // "Ny post"
    bool navigation = true;  // "Forrige post" / "Neste post"
    bool fields = true;      // build the description's fields (false: the register lays out its own)
  };

  RecordForm(const shell::RegisterDescription& description, db::Dataset& dataset, QWidget* parent = nullptr);
  RecordForm(const shell::RegisterDescription& description, db::Dataset& dataset, Commands commands,
             QWidget* parent = nullptr);
  ~RecordForm() override;

  const shell::RegisterDescription& description() const { return d_; }
  db::Dataset& dataset() const { return ds_; }
  RecordBinder& binder() const { return *binder_; }

  // Parts of the screen.
  HeaderBand* headerBand() const { return header_; }
  QToolButton* saveImage() const { return saveImage_; }
  QToolButton* cancelImage() const { return cancelImage_; }
  QToolButton* closeImage() const { return closeImage_; }
  // The related-records image, when the register has link codes.
  QToolButton* linkImage() const { return linkImage_; }
  // Below the fields: what the register shows besides them (a document's lines).
  void addContent(QWidget* widget, int stretch = 0);
  QWidget* editor(const QString& field) const;
  // A button beside a field: by its name, "Clear_<field>" or "Pick_<field>".
  QToolButton* fieldButton(const QString& name) const;
  // The date-picker button beside a date field.
  QToolButton* datePickerButton(const QString& field) const { return fieldButton(QStringLiteral("Pick_") + field); }
  // The drop-down of an EditorKind::TextChoice field (editor() gives its line).
  QComboBox* textChoiceBox(const QString& field) const;
  // A label of EditorKind::Label, or a field's caption, by its name.
  QLabel* fieldLabel(const QString& name) const;
  // Whether the fields take typing; the clear, date and editing buttons follow.
  void setFieldsEditable(bool editable);
  // The entries of the TextChoice fields, read again (the text shown stays).
  void reloadTextChoices();
  QAction* saveAction() const { return save_; }
  QAction* mainMenuAction() const { return mainMenu_; }
  QAction* cancelAction() const { return cancel_; }
  QAction* newAction() const { return new_; }
  // A register's own command: added to the context menu and its shortcut to the window.
  void addCommand(QAction* action);

  // Runs before a row is saved (after the editors are written); false stops the save.
  std::function<bool()> beforeSave;

  qint64 shownId() const;
  // A record saved with values the list's filter leaves out would leave the screen on no
  // record after the table is re-read. With this on, the screen stays on it and the list's
  // filter goes instead. Off unless the register asks for it.
  void setKeepsSavedRecord(bool on) { keepsSavedRecord_ = on; }
  // Before the cursor moves or the window closes: saves a row being edited or inserted; a
  // new row nobody typed into is dropped instead. False when the save failed (shown).
  bool leaveRow();

 public Q_SLOTS:
  // The show steps: placement, buttons, LastRecordIds, the register's current-record value.
  void showRecord();
  // "Lagre": saves a row being edited or inserted. False when it stays in editing.
  bool saveRecord();
  // "Avbryt": drops the changes; a new row also closes the window.
  void cancelRecord();
  // "Ny post".
  bool newRecord();
  // "Forrige post" / "Neste post", saving first.
  bool priorRecord();
  bool nextRecord();
  // The close image: saves first; false (and the window stays) when that fails.
  bool closeRecord();
  // The related-records chooser for the shown row; the entry chosen goes to linkChosen.
  int showLinks();
  // The date picker of a date field; a chosen date is written as if typed. True when written.
  bool pickDate(const QString& field);
  // The "X" beside a field: sets it to 0 while the fields are editable.
  void clearField(const QString& field);
  // Which images and commands the table's state allows; registers add their own rules.
  virtual void updateButtons();

 Q_SIGNALS:
  // The screen shows a row: at show and whenever the id shown changes while visible.
  // Registers set their current-record value from it.
  void recordShown(qint64 id);
  void recordClosed();
  // An entry of the related-records chooser was chosen (1 to 9, 10 for "A").
  void linkChosen(int entry);
  // A field's "X" set it to 0 (before the editors show it).
  void fieldCleared(const QString& field);

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Shows a failure: message box titled "FEIL" and a log line.
  void reportError(const QString& error);
  // Puts the cursor back on the record after an operation re-read the table; when it is no
  // longer in the list's filter, the filter goes so that it stays shown.
  void keepShowing(qint64 id);
  // The record shown last left the view on a re-read: it is shown again (keepShowing),
  // unless it was deleted meanwhile or the cursor has moved on to another row.
  void keepShownRecord();

 private:
  void build(Commands commands);
  void buildFields();
  void buildPanels();
  QWidget* makeEditor(const shell::RecordField& f, QWidget* parent);
  QToolButton* makeButton(const shell::RecordField& f, QWidget* parent);
  QWidget* makeCell(const shell::RecordField& f, const QList<const shell::RecordField*>& beside, QWidget* parent,
                    bool withButton, bool stretchAfter);
  void finishClose();
  void followId();

  shell::RegisterDescription d_;
  db::Dataset& ds_;
  RecordBinder* binder_ = nullptr;
  HeaderBand* header_ = nullptr;
  QToolButton *saveImage_ = nullptr, *cancelImage_ = nullptr, *closeImage_ = nullptr, *linkImage_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction *save_ = nullptr, *cancel_ = nullptr, *new_ = nullptr, *prior_ = nullptr, *next_ = nullptr,
          *mainMenu_ = nullptr;
  QList<QToolButton*> fieldButtons_;
  QList<QToolButton*> editingButtons_;  // enabled only while the fields are editable
  QHash<QString, QLabel*> labels_;
  QHash<QString, QComboBox*> textChoices_;
  bool fieldsEditable_ = true;
  class ShortcutPriority* shortcuts_ = nullptr;
  qint64 lastShownId_ = -1;
  qint64 lastRecord_ = 0;  // the record shown last, for keepShownRecord
  bool keepsSavedRecord_ = false;
};

}  // namespace bedrivo::ui
