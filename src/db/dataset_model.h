#pragma once
// A Qt item model over a Dataset for grids. It reads rows through the dataset's pages
// without moving its cursor; editing a cell saves that row at once (rules included).
#include "db/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace bedrivo::db {

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

  // The grid's columns by field name, with their titles; empty: every field by its name.
  void setColumns(const QStringList& fields, const QStringList& titles = QStringList());
  QString fieldAt(int column) const;
  Dataset* dataset() const { return d_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  void resetAll();
  int fieldOf(int column) const;

  QPointer<Dataset> d_;
  QStringList fields_, titles_;
};

}  // namespace bedrivo::db
