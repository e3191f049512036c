/*
 * A Qt table model that reads a Dataset's rows on demand and turns Dataset signals into model
 * resets or dataChanged notices. The row count views see is cached in shownRows_ and changes only
 * inside a reset. Cells come from the Dataset by row index through cell(). The cursor row is
 * copied into a snapshot while browsing, so it still paints correctly once an insert takes over
 * the edit buffer. setData moves the cursor, sets the field and posts the row at once, and it
 * reports refusals through editFailed.
 */
#include "db/dataset_model.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), d_(dataset) {
  // With no dataset nothing is connected: shownRows_ stays 0 and columnCount returns 0, so views
  // see an empty grid.
  if (!d_) return;
  // Rows come and go rarely next to reading; a reset keeps views simple and right (the
  // list screens put their selection back on the cursor afterwards).
  connect(d_, &Dataset::reset, this, &DatasetModel::resetAll);
  // After an insert is posted the stored count grows by one and the extra row goes away, so the
  // count matches. For example, 10 rows plus the insert row show 11; after the post there are 11
  // stored rows, so only that row repaints.
  connect(d_, &Dataset::rowInserted, this, [this](int row) {
    // A saved new row stays where it showed while it was typed.
    if (wantedRows() != shownRows_ || columnCount() == 0) resetAll();
    else Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  });
  connect(d_, &Dataset::rowRemoved, this, &DatasetModel::resetAll);
  connect(d_, &Dataset::stateChanged, this, [this] {
    // Entering or leaving Insert adds or removes the extra last row, which changes the row count,
    // so only a reset keeps views consistent.
    if (wantedRows() != shownRows_) resetAll();  // an insert started or was cancelled
    else if (!d_->isEditing()) snapshotCurrent();
  });
  connect(d_, &Dataset::currentChanged, this, [this] {
    // snapshotCurrent clears the snapshot while editing, so this guard keeps the browse-time copy
    // intact during an edit.
    if (!d_->isEditing()) snapshotCurrent();
  });
  connect(d_, &Dataset::rowsChanged, this, [this](int first, int last) {
    if (!d_->isEditing()) snapshotCurrent();
    // Clamps to the rows views know about. For example, rows 5..20 with 12 shown become 5..11, and
    // an empty range sends nothing.
    first = std::max(first, 0);
    last = std::min(last, shownRows_ - 1);
    if (first > last || columnCount() == 0) return;
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
  });
  // Read directly without a reset, because no view can be attached yet.
  shownRows_ = wantedRows();
  snapshotCurrent();
}

void DatasetModel::resetAll() {
  // shownRows_ changes only between begin and end, so a view never sees a row count that differs
  // from what rowCount reported.
  beginResetModel();
  shownRows_ = wantedRows();
  snapshotCurrent();
  endResetModel();
}

void DatasetModel::setColumns(const QStringList& fields, const QStringList& titles) {
  // Resets because both the column count and the headers may change.
  beginResetModel();
  fields_ = fields;
  titles_ = titles;
  endResetModel();
}

void DatasetModel::setColumns(const QList<Column>& columns) {
  QStringList fields, titles;
  for (const Column& c : columns) {
    fields << c.field;
    titles << c.title;
  }
  setColumns(fields, titles);
}

QList<DatasetModel::Column> DatasetModel::columns() const {
  QList<Column> out;
  // Titles come through headerData, so an empty title comes back as the field name.
  for (int c = 0; c < columnCount(); ++c) out << Column{fieldAt(c), headerData(c, Qt::Horizontal).toString()};
  return out;
}

// Maps a grid column to a dataset field index. With no column list, column n is field n; otherwise
// the configured name is looked up, and an unknown name or out-of-range column gives -1.
int DatasetModel::fieldOf(int column) const {
  if (!d_ || column < 0) return -1;
  if (fields_.isEmpty()) return column < static_cast<int>(d_->fields().size()) ? column : -1;
  return column < fields_.size() ? d_->fieldIndex(fields_[column]) : -1;
}

QString DatasetModel::fieldAt(int column) const {
  // A configured name is returned as given, even when the dataset has no such field.
  if (!fields_.isEmpty()) return column >= 0 && column < fields_.size() ? fields_[column] : QString();
  const int f = fieldOf(column);
  return f < 0 ? QString() : d_->fields()[f].name;
}

// Case-insensitive; the first matching column wins, and -1 means none matches.
int DatasetModel::columnOfField(const QString& field) const {
  for (int c = 0; c < columnCount(); ++c)
    if (fieldAt(c).compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

void DatasetModel::setRowColours(const QList<RowColour>& colours) {
  colours_ = colours;
  // Only the background role is announced, so views repaint colours without rereading text.
  if (shownRows_ > 0 && columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// A closed dataset shows no rows; during an insert there is one extra row after the last stored
// row.
int DatasetModel::wantedRows() const {
  if (!d_ || !d_->isOpen()) return 0;
  return d_->rowCount() + (d_->state() == Dataset::State::Insert ? 1 : 0);
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !d_) return 0;
  return fields_.isEmpty() ? static_cast<int>(d_->fields().size()) : static_cast<int>(fields_.size());
}

// While inserting, row rowCount reads the edit buffer and the cursor row reads the snapshot. For
// example, with 10 rows and the cursor on 3, row 10 comes from value(), row 3 from snapshot_, and
// row 7 from valueAt().
QVariant DatasetModel::cell(int row, int field) const {
  if (!d_ || field < 0 || row < 0) return {};
  if (d_->state() == Dataset::State::Insert) {
    if (row == d_->rowCount()) return d_->value(field);
    if (row == snapshotRow_) return field < static_cast<int>(snapshot_.size()) ? snapshot_[field] : QVariant();
  }
  // Outside an insert, a row at or past the stored count has no data.
  if (row >= d_->rowCount()) return {};
  return d_->valueAt(row, field);
}

void DatasetModel::snapshotCurrent() {
  snapshotRow_ = -1;
  snapshot_.clear();
  // Leaves snapshotRow_ at -1 when editing or without a current row, so cell() falls back to
  // valueAt.
  if (!d_ || d_->isEditing() || !d_->hasCurrent()) return;
  snapshotRow_ = d_->recNo();
  const int n = static_cast<int>(d_->fields().size());
  snapshot_.reserve(n);
  for (int i = 0; i < n; ++i) snapshot_.push_back(d_->value(i));
}

QColor DatasetModel::RowTint(const QColor& colour) {
  // A quarter of the colour on white.
  const auto mix = [](int c) { return (c + 3 * 255) / 4; };
  // Integer mix toward white. For example, red (255,0,0) becomes (255,191,191), because (0+765)/4
  // = 191.
  return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !d_ || index.row() >= shownRows_) return {};
  // Colours are tried in list order, and each flag field is resolved by name on every call. A flag
  // missing from the dataset is skipped.
  if (role == Qt::BackgroundRole || role == RowColourRole) {
    for (const RowColour& c : colours_) {
      const int flag = d_->fieldIndex(c.flagField);
      if (flag >= 0 && cell(index.row(), flag).toInt() == 1) return role == RowColourRole ? c.colour : RowTint(c.colour);
    }
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const int f = fieldOf(index.column());
  if (f < 0) return {};
  const QVariant v = cell(index.row(), f);
  // EditRole gets the raw value; a null value is an invalid QVariant in both roles.
  if (role == Qt::EditRole || v.isNull()) return v.isNull() ? QVariant() : v;
  // Dates as the program shows them everywhere; a memo by its first line.
  switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case QMetaType::Double:
      // A negative displayDecimals keeps the raw double. With 2, 3.14159 shows as "3.14".
      if (const int n = d_->fields()[f].displayDecimals; n >= 0) return QString::number(v.toDouble(), 'f', n);
      return v;
    case QMetaType::QByteArray:
      // Binary fields show blank; other byte arrays show as UTF-8 text.
      return d_->fields()[f].kind == FieldKind::Binary ? QVariant() : QVariant(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QString:
      if (d_->fields()[f].kind == FieldKind::Memo)
        return v.toString().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
      return v;
    default: return v;
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers number from 1.
  if (orientation == Qt::Vertical) return section + 1;
  // Titles shorter than the column list, or an empty title, fall back to the field name.
  if (section < titles_.size() && !titles_[section].isEmpty()) return titles_[section];
  return fieldAt(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags fl = QAbstractTableModel::flags(index);
  const int f = fieldOf(index.column());
  if (f < 0 || !d_ || d_->isReadOnly()) return fl;
  const Field& field = d_->fields()[f];
  // Editable only when the dataset is writable, the field holds stored data of the dataset's own
  // table, and the field is not auto-increment.
  if (field.source == Field::Source::Data && field.table.compare(d_->tableName(), Qt::CaseInsensitive) == 0 &&
      !field.autoIncrement)
    fl |= Qt::ItemIsEditable;
  return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !d_) return false;
  const int f = fieldOf(index.column());
  if (f < 0) return false;
  // The insert row sits at index rowCount and is already the edit buffer, so the cursor is not
  // moved.
  const bool onNewRow = d_->state() == Dataset::State::Insert && index.row() == d_->rowCount();
  if (!onNewRow) {
    // A pending edit on another row is posted first. A vetoed post returns false without a
    // message.
    if (d_->isEditing() && d_->recNo() != index.row() && !d_->post()) {
      if (!d_->lastWasVetoed()) Q_EMIT editFailed(d_->lastError());
      return false;
    }
    // The cursor must be on the edited row before setValue, because setValue addresses the current
    // record.
    if (d_->recNo() != index.row() && !d_->moveTo(index.row())) return false;
  }
  // A cell that cannot be saved goes back to its stored value; the reason is reported.
  if (!d_->setValue(f, value) || !d_->post()) {
    // Read before cancel(), so the report describes the failed setValue or post.
    const QString error = d_->lastError();
    const bool vetoed = d_->lastWasVetoed();
    // On the new row the buffer is kept, so the other typed values survive. A stored row is
    // cancelled back to its saved values.
    if (!onNewRow) d_->cancel();
    if (!vetoed) Q_EMIT editFailed(error);
    return false;
  }
  // Only this cell is announced; other changes arrive through the Dataset's signals.
  Q_EMIT dataChanged(index, index);
  return true;
}

}  // namespace bedrivo::db
