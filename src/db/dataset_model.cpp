#include "db/dataset_model.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace bedrivo::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset) {
  if (!dataset_) return;
  connect(dataset_, &Dataset::reset, this, &DatasetModel::onReset);
  connect(dataset_, &Dataset::stateChanged, this, &DatasetModel::onStateChanged);
  connect(dataset_, &Dataset::rowsChanged, this, &DatasetModel::onRowsChanged);
  connect(dataset_, &Dataset::rowInserted, this, &DatasetModel::onRowInserted);
  connect(dataset_, &Dataset::rowRemoved, this, &DatasetModel::onRowRemoved);
  connect(dataset_, &Dataset::currentChanged, this, &DatasetModel::onCurrentChanged);
  shownRows_ = wantedRows();
  snapshotCurrent();
}

void DatasetModel::setColumns(const QList<Column>& columns) {
  beginResetModel();
  columns_ = columns;
  endResetModel();
}

int DatasetModel::columnOfField(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DatasetModel::setRowColours(const QList<RowColour>& colours) {
  colours_ = colours;
  if (shownRows_ > 0 && !columns_.isEmpty())
    Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, columns_.size() - 1), {Qt::BackgroundRole});
}

bool DatasetModel::insertRowShown() const { return dataset_ && dataset_->state() == Dataset::State::Insert; }

int DatasetModel::wantedRows() const {
  if (!dataset_ || !dataset_->isOpen()) return 0;
  return dataset_->rowCount() + (insertRowShown() ? 1 : 0);
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::cell(int row, int fieldIndex) const {
  Dataset* d = dataset_;
  if (!d || fieldIndex < 0) return {};
  if (d->state() == Dataset::State::Insert) {
    if (row == d->rowCount()) return d->value(fieldIndex);
    if (row == snapshotRow_) return fieldIndex < static_cast<int>(snapshot_.size()) ? snapshot_[fieldIndex] : QVariant();
  }
  if (row < 0 || row >= d->rowCount()) return {};
  return d->valueAt(row, fieldIndex);
}

QString DatasetModel::DisplayText(const QVariant& value, FieldKind kind) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (kind) {
    case FieldKind::Date:
      return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldKind::DateTime:
      return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case FieldKind::Float:
      return QLocale::c().toString(value.toDouble(), 'f', 2);
    case FieldKind::Binary:
      return QString::fromUtf8(value.toByteArray()).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    case FieldKind::Memo:
      return value.toString().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    default:
      return value.toString();
  }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !dataset_ || index.column() >= columns_.size() || index.row() >= shownRows_) return {};
  const int fi = dataset_->fieldIndex(columns_[index.column()].field);
  switch (role) {
    case Qt::DisplayRole: {
      if (fi < 0) return {};
      return DisplayText(cell(index.row(), fi), dataset_->fields()[fi].kind);
    }
    case Qt::EditRole: {
      const QVariant v = cell(index.row(), fi);
      return v.isNull() ? QVariant(QString()) : v;
    }
    case Qt::BackgroundRole: {
      for (const RowColour& c : colours_) {
        const int flag = dataset_->fieldIndex(c.flagField);
        if (flag >= 0 && cell(index.row(), flag).toInt() == 1) return c.colour;
      }
      return {};
    }
    default:
      return {};
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < columns_.size() ? columns_[section].title : QString();
  return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_ && index.isValid() && dataset_ && !dataset_->isReadOnly()) f |= Qt::ItemIsEditable;
  return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !editable_ || !index.isValid() || !dataset_ || index.column() >= columns_.size())
    return false;
  Dataset& d = *dataset_;
  const bool onInsertRow = d.state() == Dataset::State::Insert && index.row() == d.rowCount();
  if (!onInsertRow && index.row() != d.recNo()) {
    // Another row: what was typed in the current one is saved before the cursor moves.
    if (d.isEditing() && !d.post()) {
      Q_EMIT editFailed(d.lastError());
      return false;
    }
    if (!d.moveTo(index.row())) return false;
  }
  const QString field = columns_[index.column()].field;
  if (d.value(field) == value) return true;
  if (!d.setValue(field, value)) {
    if (!d.lastWasVetoed()) Q_EMIT editFailed(d.lastError());
    return false;
  }
  return true;
}

void DatasetModel::snapshotCurrent() {
  snapshotRow_ = -1;
  snapshot_.clear();
  if (!dataset_ || dataset_->isEditing() || !dataset_->hasCurrent()) return;
  snapshotRow_ = dataset_->recNo();
  const int n = static_cast<int>(dataset_->fields().size());
  snapshot_.reserve(n);
  for (int i = 0; i < n; ++i) snapshot_.push_back(dataset_->value(i));
}

void DatasetModel::onReset() {
  beginResetModel();
  shownRows_ = wantedRows();
  snapshotCurrent();
  endResetModel();
}

void DatasetModel::onStateChanged(Dataset::State state) {
  const int want = wantedRows();
  if (state == Dataset::State::Inactive) {
    onReset();
    return;
  }
  if (want > shownRows_) {
    // An insert started: the new row shows at the end.
    beginInsertRows(QModelIndex(), shownRows_, want - 1);
    shownRows_ = want;
    endInsertRows();
  } else if (want < shownRows_) {
    // An insert was cancelled: its row goes again.
    beginRemoveRows(QModelIndex(), want, shownRows_ - 1);
    shownRows_ = want;
    endRemoveRows();
  } else if (shownRows_ > 0 && !columns_.isEmpty()) {
    // Saved: the new row stays where it was shown. Or editing started or ended.
    const int row = std::clamp(dataset_->recNo(), 0, shownRows_ - 1);
    Q_EMIT dataChanged(index(row, 0), index(row, columns_.size() - 1));
  }
  if (!dataset_->isEditing()) snapshotCurrent();
}

void DatasetModel::onRowsChanged(int first, int last) {
  if (!dataset_->isEditing()) snapshotCurrent();
  first = std::max(first, 0);
  last = std::min(last, shownRows_ - 1);
  if (first > last || columns_.isEmpty()) return;
  Q_EMIT dataChanged(index(first, 0), index(last, columns_.size() - 1));
}

void DatasetModel::onRowInserted(int row) {
  const int want = wantedRows();
  if (want > shownRows_) {
    beginInsertRows(QModelIndex(), row, row);
    shownRows_ = want;
    endInsertRows();
  } else {
    onRowsChanged(row, row);
  }
}

void DatasetModel::onRowRemoved(int row) {
  const int want = wantedRows();
  if (want < shownRows_ && row >= 0 && row < shownRows_) {
    beginRemoveRows(QModelIndex(), row, row);
    shownRows_ = want;
    endRemoveRows();
  } else if (want != shownRows_) {
    onReset();
  }
}

void DatasetModel::onCurrentChanged(int) {
  if (!dataset_->isEditing()) snapshotCurrent();
}

}  // namespace bedrivo::db
