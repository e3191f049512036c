#pragma once
// The Qt model of a Dataset for grids. It holds no rows of its own: the grid asks for the
// rows it paints and the dataset reads them in pages, so a list of a million rows costs
// no more than the rows on screen. A row being inserted shows as an extra last row.
#include "db/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

namespace bedrivo::db {

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;  // dataset field shown
    QString title;  // column title
  };
  // Rows whose flag field holds 1 get the colour; the first matching flag wins.
  struct RowColour {
    QString flagField;
    QColor colour;
  };

  explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

  Dataset* dataset() const { return dataset_; }
  void setColumns(const QList<Column>& columns);
  const QList<Column>& columns() const { return columns_; }
  int columnOfField(const QString& field) const;
  void setRowColours(const QList<RowColour>& colours);
  // Grids that edit in place (the groups grid). Editing a row other than the current one
  // saves the current row first and moves the cursor there.
  void setEditable(bool editable) { editable_ = editable; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The text a grid shows for a stored value: dates as DD.MM.YYYY, a memo's first line.
  static QString DisplayText(const QVariant& value, FieldKind kind);

 Q_SIGNALS:
  // An edit in the grid was refused (the data layer's message).
  void editFailed(const QString& error);

 private:
  int wantedRows() const;
  bool insertRowShown() const;
  void onReset();
  void onStateChanged(Dataset::State state);
  void onRowsChanged(int first, int last);
  void onRowInserted(int row);
  void onRowRemoved(int row);
  void onCurrentChanged(int row);
  void snapshotCurrent();
  QVariant cell(int row, int fieldIndex) const;

  QPointer<Dataset> dataset_;
  QList<Column> columns_;
  QList<RowColour> colours_;
  bool editable_ = false;
  int shownRows_ = 0;
  // The cursor's row as read while browsing: during an insert the dataset's buffer
  // belongs to the new row, and the row the cursor left must still paint as it is.
  int snapshotRow_ = -1;
  std::vector<QVariant> snapshot_;
};

}  // namespace bedrivo::db
