#pragma once
// A Qt item model over a Dataset for grids. It holds no rows of its own: the grid asks for
// the rows it paints and the dataset reads them in pages without moving its cursor, so a
// list of a million rows costs no more than the rows on screen. Editing a cell saves that
// row at once (rules included). A row being inserted shows as an extra last row.
#include "db/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>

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
  // The background a row colour paints: a light tint of it, so the black text stays
  // readable on a "red" (overdue) or "blue" row.
  static QColor RowTint(const QColor& colour);
  // The row's colour itself, for lists that colour the text instead.
  static constexpr int RowColourRole = Qt::UserRole + 1;

  explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

  Dataset* dataset() const { return d_; }
  // The grid's columns by field name, with their titles (a missing title shows the field
  // name); empty: every field by its name.
  void setColumns(const QStringList& fields, const QStringList& titles = QStringList());
  void setColumns(const QList<Column>& columns);
  QList<Column> columns() const;
  QString fieldAt(int column) const;
  int columnOfField(const QString& field) const;
  void setRowColours(const QList<RowColour>& colours);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 Q_SIGNALS:
  // An edit in the grid was refused; the cell shows its stored value again.
  void editFailed(const QString& error);

 private:
  void resetAll();
  int fieldOf(int column) const;
  int wantedRows() const;
  QVariant cell(int row, int field) const;
  void snapshotCurrent();

  QPointer<Dataset> d_;
  QStringList fields_, titles_;
  QList<RowColour> colours_;
  int shownRows_ = 0;
  // The cursor's row as last read while browsing: during an insert the dataset's edit
  // buffer belongs to the new row, and the row the cursor was on must still paint as it is.
  int snapshotRow_ = -1;
  std::vector<QVariant> snapshot_;
};

}  // namespace bedrivo::db
