#pragma once
// The list screen of a register: a header band with the caption, the "Vis meny" image
// (showing a strip of command images) and the close image; the filter band with its
// choice box, search box and go-to box; the grid over the register's shared dataset. Its
// commands sit in the grid's context menu with their shortcuts. Everything comes from the
// register's description; a register adds its own commands and set-up through the hooks.
#include "shell/register_description.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QTableView;
class QToolButton;

namespace bedrivo::db {
class Dataset;
class DatasetModel;
}  // namespace bedrivo::db

namespace bedrivo::ui {

class HeaderBand;
class RecordForm;
class ShortcutPriority;

class ListForm : public QWidget {
  Q_OBJECT
 public:
  // With no record screen given, one is built from the description (and owned).
  ListForm(const shell::RegisterDescription& description, db::Dataset& dataset, QWidget* parent = nullptr);
  ~ListForm() override;

  const shell::RegisterDescription& description() const { return d_; }
  db::Dataset& dataset() const { return ds_; }
  RecordForm* recordForm();
  // A register's own record screen (not owned; it must work on the same dataset).
  void setRecordForm(RecordForm* form);

  // Parts of the screen.
  HeaderBand* headerBand() const { return header_; }
  QToolButton* closeImage() const { return closeImage_; }
  QWidget* commandStrip() const { return strip_; }
  QToolButton* newImage() const { return newImage_; }
  QWidget* filterBand() const { return filterBand_; }
  QComboBox* filterChoice() const { return choice_; }
  QLineEdit* searchBox() const { return search_; }
  QLineEdit* goToBox() const { return goTo_; }
  // "Filter: «ås»": the filter the list is under, also one set elsewhere (a related list,
  // another screen) or while the band itself is hidden; hidden without a filter.
  QWidget* filterNote() const { return filterNote_; }
  QString filterNoteText() const;
  QTableView* grid() const { return grid_; }
  db::DatasetModel* model() const { return model_; }
  QMenu* menu() const { return menu_; }
  QMenu* filterMenu() const { return filterMenu_; }
  QMenu* relatedMenu() const { return relatedMenu_; }
  QAction* newAction() const { return new_; }
  QAction* editAction() const { return edit_; }
  QAction* deleteAction() const { return delete_; }
  QAction* refreshAction() const { return refresh_; }
  QAction* filterTextAction() const { return filterText_; }
  QAction* showAllAction() const { return showAll_; }
  QAction* mainMenuAction() const { return mainMenu_; }
  QAction* printAction() const { return print_; }
  const QList<QAction*>& statusActions() const { return statusActions_; }
  const QList<QAction*>& relatedActions() const { return relatedActions_; }

  // A register's own command: into the context menu (before "Hovedmeny"), its shortcut to
  // the window and, with an image text, an image in the command strip.
  void addCommand(QAction* action, const QString& imageText = QString());
  QToolButton* commandImage(const QString& text) const;
  // A band of the register's own right under the header (the company list's pick band).
  void addBand(QWidget* band);
  // A widget of the register's own (splitters around the grid) takes the grid's place; the
  // register then puts the grid into it.
  void replaceGrid(QWidget* holder);

  // Register hooks. onShow runs after the table is opened with the user's rights (set up
  // images and entries); onClose after the close steps; printList behind "Utskrift av
  // listen" (the entry shows only when set).
  std::function<void()> onShow;
  std::function<void()> onClose;
  std::function<void()> printList;
  // Whether the user may write the table; the write right on its rights key unless the
  // register decides otherwise. A list the user may write opens its table writable.
  std::function<bool()> mayWrite;

  bool isDocked() const { return !isWindow(); }
  // Saves a row being edited before the cursor moves (a new row nobody typed into is
  // dropped). False, with the message shown, when the save failed.
  bool leaveRow();

 public Q_SLOTS:
  // The show steps: placement, OpenTable with the rights, the register's set-up.
  void showList();
  // The close steps; false when a row being edited could not be saved.
  bool closeList();
  void dock();
  void undock();
  void newRow();
  void editRow();
  void deleteRow();
  void refreshList();
  void filterByText();
  void applyChoice(int choice);
  void showAll();
  void sortByColumn(int column);
  void goTo(const QString& text);
  void toggleCommandStrip();
  // Which commands and images the rights and the table's state allow; registers with
  // rules of their own add them after calling this.
  virtual void updateCommands();

 Q_SIGNALS:
  void listClosed();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reportError(const QString& error);

 private:
  void build();
  void buildMenu();
  void syncFilterBand();
  void updateFilterNote();
  void selectCurrent();
  void gridMoved(const QModelIndex& current);
  bool finishClose();
  bool canWrite() const;

  shell::RegisterDescription d_;
  db::Dataset& ds_;
  db::DatasetModel* model_ = nullptr;
  QPointer<RecordForm> record_;
  RecordForm* ownRecord_ = nullptr;
  HeaderBand* header_ = nullptr;
  QToolButton *menuImage_ = nullptr, *closeImage_ = nullptr;
  QWidget* strip_ = nullptr;
  QToolButton *newImage_ = nullptr, *editImage_ = nullptr, *refreshImage_ = nullptr;
  QList<QToolButton*> extraImages_;
  QWidget* filterBand_ = nullptr;
  QComboBox* choice_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLineEdit* goTo_ = nullptr;
  QWidget* filterNote_ = nullptr;
  class QLabel* filterNoteLabel_ = nullptr;
  QTableView* grid_ = nullptr;
  QMenu *menu_ = nullptr, *filterMenu_ = nullptr, *relatedMenu_ = nullptr;
  QAction *new_ = nullptr, *edit_ = nullptr, *delete_ = nullptr, *refresh_ = nullptr, *filterText_ = nullptr,
          *showAll_ = nullptr, *mainMenu_ = nullptr, *print_ = nullptr, *extrasEnd_ = nullptr;
  QList<QAction*> statusActions_, relatedActions_;
  ShortcutPriority* shortcuts_ = nullptr;
  bool syncing_ = false;
  QString shownFilter_;  // the filter at the last re-read
  int sortColumn_ = -1;  // the column last sorted on by a click, and its direction
  bool sortDescending_ = false;
};

}  // namespace bedrivo::ui
