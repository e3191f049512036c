#pragma once
// The item transactions list ("Varetransaksjoner", ItemsListForm): whatever lines the
// caller pointed the line query at, with the line editor bar, searching, ordering and the
// jump to the documents the lines belong to. Editing needs the "A" right on items.
#include "registers/sales/ui/line_grid.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class HeaderBand;
}

namespace bedrivo::sales::ui {

class LineEditorBar;

class ItemsListForm : public QWidget {
  Q_OBJECT
 public:
  explicit ItemsListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  LineGrid* grid() const { return grid_; }
  LineEditorBar* bar() const { return bar_; }
  bedrivo::ui::HeaderBand* headerBand() const { return header_; }
  QMenu* menu() const { return menu_; }
  QAction* filterAction() const { return filter_; }
  QAction* showAllAction() const { return showAll_; }
  QAction* sumAction() const { return sum_; }
  QLabel* filterNote() const { return filterNote_; }

  // "Varetransaksjoner", with " (skrivebeskyttet)" when the lines are read-only and
  // " [ADMINISTRATOR]" with the "A" right on items.
  QString caption() const;

 public Q_SLOTS:
  // The show steps: the four document screens' contexts are cleared, the line query read
  // again with the filter its caller set, placement.
  void showList();
  void closeList();
  // "Filtrer etter ...": asks for a text ("Søk etter:") and searches text, code, the
  // customer's order reference and EAN.
  void filterByText();
  void showAll();
  void showSums();
  // A double click on a document number: that document's record screen, modally,
  // restricted to it; the document table's filter and the line query come back afterwards.
  void openDocumentAt(const QModelIndex& index);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // "Filter: «...»" while the lines shown are a selection.
  void updateFilterNote();
  void updateRights();

  db::DatabaseModule& dm_;
  bedrivo::ui::HeaderBand* header_ = nullptr;
  LineEditorBar* bar_ = nullptr;
  LineGrid* grid_ = nullptr;
  QMenu* menu_ = nullptr;
  QLabel* filterNote_ = nullptr;
  QAction *new_ = nullptr, *delete_ = nullptr, *refresh_ = nullptr, *filter_ = nullptr, *showAll_ = nullptr,
          *sum_ = nullptr;
};

}  // namespace bedrivo::sales::ui
