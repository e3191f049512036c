#pragma once
// The line editor bar (LineEditorBar): the row of buttons above a line grid that starts
// the line operations on the current document's lines.
#include "registers/sales/ui/line_grid.h"

#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class ItemsAddForm;

class LineEditorBar : public QWidget {
  Q_OBJECT
 public:
  LineEditorBar(db::DatabaseModule& dm, LineGridKind kind, QWidget* parent = nullptr);

  // The button with this hint ("Slett post") or caption ("0,-"); nullptr when none.
  QToolButton* button(const QString& hintOrCaption) const;
  QList<QToolButton*> buttons() const { return buttons_; }
  ItemsAddForm* addForm();

  // The grid below the bar: Ctrl+Enter opens the line's product, and on an order screen
  // the grid gets the line menu ("Slett vare", "Varedata", "Vareliste", ...).
  void attachGrid(LineGrid* grid);
  QAction* lineMenuAction(const QString& caption) const;

 public Q_SLOTS:
  void deleteLine();
  void addByCode();
  void mergeLines();
  void copyToSystemClipboard(QChar separator);
  void newProductFromLine();
  void showSummary();
  void printLines();
  void insertHours();
  void showProduct(bool record);

 Q_SIGNALS:
  // A line operation changed the lines or the document's totals.
  void linesChanged();

 private:
  QToolButton* add(const QString& caption, const QString& hint, const std::function<void()>& action);
  void applyKind();

  db::DatabaseModule& dm_;
  LineGridKind kind_;
  QList<QToolButton*> buttons_;
  ItemsAddForm* addForm_ = nullptr;
  QMenu* lineMenu_ = nullptr;
};

}  // namespace bedrivo::sales::ui
