#include "db/dataset_model.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), d_(dataset) {
  // Row insertions and removals are rare next to reading; a reset keeps views simple and right.
  connect(d_, &Dataset::reset, this, &DatasetModel::resetAll);
  connect(d_, &Dataset::rowInserted, this, &DatasetModel::resetAll);
  connect(d_, &Dataset::rowRemoved, this, &DatasetModel::resetAll);
  connect(d_, &Dataset::rowsChanged, this, [this](int first, int last) {
    if (first < 0 || columnCount() == 0) return;
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
  });
}

void DatasetModel::resetAll() {
  beginResetModel();
  endResetModel();
}

void DatasetModel::setColumns(const QStringList& fields, const QStringList& titles) {
  beginResetModel();
  fields_ = fields;
  titles_ = titles;
  endResetModel();
}

int DatasetModel::fieldOf(int column) const {
  if (!d_ || column < 0) return -1;
  if (fields_.isEmpty()) return column < static_cast<int>(d_->fields().size()) ? column : -1;
  return column < fields_.size() ? d_->fieldIndex(fields_[column]) : -1;
}

QString DatasetModel::fieldAt(int column) const {
  const int f = fieldOf(column);
  return f < 0 ? QString() : d_->fields()[f].name;
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !d_ ? 0 : d_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !d_) return 0;
  return fields_.isEmpty() ? static_cast<int>(d_->fields().size()) : static_cast<int>(fields_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !d_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const int f = fieldOf(index.column());
  if (f < 0) return {};
  const QVariant v = d_->valueAt(index.row(), f);
  if (role == Qt::EditRole || v.isNull()) return v.isNull() ? QVariant() : v;
  // Dates as the program shows them everywhere.
  switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::QByteArray:
      return d_->fields()[f].kind == FieldKind::Binary ? QVariant() : QVariant(QString::fromUtf8(v.toByteArray()));
    default: return v;
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < titles_.size() && !titles_[section].isEmpty()) return titles_[section];
  return fieldAt(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags fl = QAbstractTableModel::flags(index);
  const int f = fieldOf(index.column());
  if (f < 0 || !d_ || d_->isReadOnly()) return fl;
  const Field& field = d_->fields()[f];
  if (field.source == Field::Source::Data && field.table.compare(d_->tableName(), Qt::CaseInsensitive) == 0 &&
      !field.autoIncrement)
    fl |= Qt::ItemIsEditable;
  return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !d_) return false;
  const int f = fieldOf(index.column());
  if (f < 0) return false;
  if (d_->isEditing() && d_->recNo() != index.row() && !d_->post()) return false;
  if (d_->recNo() != index.row() && !d_->moveTo(index.row())) return false;
  // A cell that cannot be saved goes back to its stored value; lastError() says why.
  if (!d_->setValue(f, value) || !d_->post()) {
    d_->cancel();
    return false;
  }
  Q_EMIT dataChanged(index, index);
  return true;
}

}  // namespace bedrivo::db
