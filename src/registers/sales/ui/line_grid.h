#pragma once
// The line grid of the document screens and of the item screens: the line query in an
// editable grid, with the columns of the screen it sits in. A changed cell saves the line
// at once (its rules included). Money shows with blanks between thousands.
#include "db/dataset_model.h"

#include <QTableView>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

// The screens a line grid sits in; each has its own columns.
enum class LineGridKind { Order, Offer, Invoice, PurchaseOrder, Transactions, Withdrawal, Shop };

struct LineColumn {
  QString title;
  QString field;
};
QList<LineColumn> LineColumns(LineGridKind kind);

// The grid model: the dataset's values with the line screens' formats and alignment.
class LineModel : public db::DatasetModel {
  Q_OBJECT
 public:
  using db::DatasetModel::DatasetModel;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class LineGrid : public QTableView {
  Q_OBJECT
 public:
  LineGrid(db::DatabaseModule& dm, LineGridKind kind, QWidget* parent = nullptr);

  LineGridKind kind() const { return kind_; }
  LineModel* lineModel() const { return model_; }
  db::DatabaseModule& module() const { return dm_; }
  // The grid may be edited (the line query writable and, where the screen asks for it,
  // the user's right).
  void setEditable(bool editable);

  // Ctrl+Enter: the line's product record (the order screen).
  std::function<void()> onOpenProduct;

 public Q_SLOTS:
  // A click on a column title: document screens keep the lines grouped by section mark
  // ("mark" or "mark,<field>"); the transactions list orders by the column (a looked-up
  // number by its id column).
  void orderByColumn(int column);

 Q_SIGNALS:
  void editFailed(const QString& error);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void followCursor();
  void moved(const QModelIndex& current);

  db::DatabaseModule& dm_;
  LineGridKind kind_;
  LineModel* model_ = nullptr;
  bool syncing_ = false;
};

}  // namespace bedrivo::sales::ui
