/*
 * Builds the line grid. LineColumns picks each screen kind's column list, and LineModel formats
 * money and dates and right-aligns the numbers. LineGrid shows the module's line query
 * (ItemsQuery) as a table where one row is selected at a time. View and dataset follow each other
 * both ways: a row change in the view moves the dataset (moved), and a dataset move or reset moves
 * the view (followCursor), with syncing_ stopping each from re-triggering the other. Leaving an
 * edited row, pressing Enter and re-sorting all post the pending edit first, and a failed post
 * that was not vetoed is reported through editFailed.
 */
#include "registers/sales/ui/line_grid.h"

#include "db/database_module.h"
#include "foundation/number_text.h"
#include "registers/sales/items_list.h"
#include "registers/sales/line_query.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace bedrivo::sales::ui {

namespace {

// Fields shown as money: right-aligned and formatted through FormatThousands. The set is built
// once, on the first call.
const QSet<QString>& moneyFields() {
  static const QSet<QString> f = {QStringLiteral("price"), QStringLiteral("sum"), QStringLiteral("cost"),
                                  QStringLiteral("sumcost"), QStringLiteral("priceVAT"), QStringLiteral("sumVAT")};
  return f;
}

// The order screen's full list of 16 columns. Offer and Invoice take a prefix of it, so reordering
// it changes those screens too.
QList<LineColumn> orderColumns() {
  return {{QStringLiteral("Varenr."), QStringLiteral("productcode")},
          {QStringLiteral("Varetekst"), QStringLiteral("producttext")},
          {QStringLiteral("Pris"), QStringLiteral("price")},
          {QStringLiteral("Antall"), QStringLiteral("itemcount")},
          {QStringLiteral("Enhet"), QStringLiteral("piece")},
          {QStringLiteral("Rabatt"), QStringLiteral("discount")},
          {QStringLiteral("Sum"), QStringLiteral("sum")},
          {QStringLiteral("Merk"), QStringLiteral("mark")},
          {QStringLiteral("Kostpris"), QStringLiteral("cost")},
          {QStringLiteral("Sum kostpris"), QStringLiteral("sumcost")},
          {QStringLiteral("mk"), QStringLiteral("VATcode")},
          {QStringLiteral("Levert"), QStringLiteral("itemdelivered")},
          {QStringLiteral("Rest"), QStringLiteral("itemremain")},
          {QStringLiteral("Serienr."), QStringLiteral("serial")},
          {QStringLiteral("Lev."), QStringLiteral("volume")},
          {QStringLiteral("Dato"), QStringLiteral("date")}};
}

// The VAT of each line, after the screen's own columns.
const LineColumn kSumWithVat = {QStringLiteral("Sum inkl. mva"), QStringLiteral("sumVAT")};

}  // namespace

// Order and Withdrawal get all 16 order columns plus the VAT sum, 17 in all. Offer keeps the first
// 11 (up to "mk"). Invoice keeps the first 13 (up to "Rest") and adds its own serial column and
// the VAT sum. A value outside the enum falls through to the bare order list.
QList<LineColumn> LineColumns(LineGridKind kind) {
  const QList<LineColumn> order = orderColumns();
  switch (kind) {
    case LineGridKind::Order:
    case LineGridKind::Withdrawal:
      return order + QList<LineColumn>{kSumWithVat};
    case LineGridKind::Offer:
      return order.mid(0, 11) + QList<LineColumn>{kSumWithVat};
    case LineGridKind::Invoice:
      return order.mid(0, 13) + QList<LineColumn>{{QStringLiteral("Serie nr."), QStringLiteral("serial")}, kSumWithVat};
    case LineGridKind::PurchaseOrder:
      return {{QStringLiteral("Varenr."), QStringLiteral("productcode")},
              {QStringLiteral("Varetekst"), QStringLiteral("producttext")},
              {QStringLiteral("Pris"), QStringLiteral("cost")},
              {QStringLiteral("Antall"), QStringLiteral("itemcount")},
              {QStringLiteral("Mottatt"), QStringLiteral("itemdelivered")},
              {QStringLiteral("Rest"), QStringLiteral("itemremain")},
              {QStringLiteral("Enhet"), QStringLiteral("piece")},
              {QStringLiteral("Sum kostpris"), QStringLiteral("sumcost")},
              {QStringLiteral("Merk"), QStringLiteral("mark")},
              {QStringLiteral("M.K."), QStringLiteral("VATcode")},
              {QStringLiteral("Serie nr."), QStringLiteral("serial")}};
    case LineGridKind::Transactions:
      return {{QStringLiteral("Dato"), QStringLiteral("date")},
              {QStringLiteral("Varenr."), QStringLiteral("productcode")},
              {QStringLiteral("Varetekst"), QStringLiteral("producttext")},
              {QStringLiteral("Antall"), QStringLiteral("itemcount")},
              {QStringLiteral("Levert"), QStringLiteral("itemdelivered")},
              {QStringLiteral("Rest"), QStringLiteral("itemremain")},
              {QStringLiteral("Enhet"), QStringLiteral("piece")},
              {QStringLiteral("KTR"), QStringLiteral("usertag")},
              {QStringLiteral("Tilbud"), QStringLiteral("offernumber")},
              {QStringLiteral("Ordre"), QStringLiteral("ordernumber")},
              {QStringLiteral("Innkjøp"), QStringLiteral("ponumber")},
              {QStringLiteral("Faktura"), QStringLiteral("invoicenumber")},
              {QStringLiteral("Prosjektnr."), QStringLiteral("projectnumber")},
              {QStringLiteral("Systemnr."), QStringLiteral("systemnumber")},
              {QStringLiteral("Kostpris"), QStringLiteral("cost")},
              {QStringLiteral("Utpris"), QStringLiteral("price")},
              {QStringLiteral("Serienummer"), QStringLiteral("serial")},
              {QStringLiteral("Lev."), QStringLiteral("volume")}};
    case LineGridKind::Shop:
      return {{QStringLiteral("Varenr."), QStringLiteral("productcode")},
              {QStringLiteral("Varetekst"), QStringLiteral("producttext")},
              {QStringLiteral("Antall"), QStringLiteral("itemcount")},
              {QStringLiteral("Pris"), QStringLiteral("price")},
              kSumWithVat};
  }
  return order;
}

// For alignment, numeric fields are right-aligned and every other field returns an empty value, so
// the view's default applies. Money and date text is built from the EditRole value, and a null
// stays an empty cell instead of showing zero or an invalid date. Every other role goes to the
// base model unchanged.
QVariant LineModel::data(const QModelIndex& index, int role) const {
  const QString field = fieldAt(index.column());
  const bool money = moneyFields().contains(field);
  if (role == Qt::TextAlignmentRole) {
    if (money || field == QLatin1String("itemcount") || field == QLatin1String("discount") ||
        field == QLatin1String("itemdelivered") || field == QLatin1String("itemremain") ||
        field == QLatin1String("volume"))
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  if (role == Qt::DisplayRole && money) {
    const QVariant v = DatasetModel::data(index, Qt::EditRole);
    return v.isNull() ? QVariant() : QVariant(FormatThousands(100, 2, v.toDouble()));
  }
  if (role == Qt::DisplayRole && field == QLatin1String("date")) {
    const QVariant v = DatasetModel::data(index, Qt::EditRole);
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
  }
  return DatasetModel::data(index, role);
}

LineGrid::LineGrid(db::DatabaseModule& dm, LineGridKind kind, QWidget* parent)
    : QTableView(parent), dm_(dm), kind_(kind) {
  setObjectName(QStringLiteral("LineGrid"));
  model_ = new LineModel(&dm.ItemsQuery(), this);
  QList<db::DatasetModel::Column> columns;
  for (const LineColumn& c : LineColumns(kind)) columns << db::DatasetModel::Column{c.field, c.title};
  model_->setColumns(columns);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  // Column 1 is the product text on every kind but Transactions, where it is the product code.
  setColumnWidth(1, 260);
  setEditable(true);
  connect(model_, &db::DatasetModel::editFailed, this, &LineGrid::editFailed);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &LineGrid::orderByColumn);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { moved(current); });
  db::Dataset& items = dm.ItemsQuery();
  // A reset as well as a move pulls the view to the dataset's current row.
  connect(&items, &db::Dataset::currentChanged, this, &LineGrid::followCursor);
  connect(&items, &db::Dataset::reset, this, &LineGrid::followCursor);
}

void LineGrid::setEditable(bool editable) {
  setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

// Example: on an order screen, a click on "Pris" orders by "mark," plus the key ItemsOrderForField
// gives for "price", so lines stay grouped by section mark. A click on a column whose key is
// "mark" orders by "mark" alone. The transactions list uses the key as it is. A pending edit is
// posted first, and a failed post cancels the re-sort. The current line is then found again by its
// id, since re-sorting can move it to another row; an id of 0 skips the locate.
void LineGrid::orderByColumn(int column) {
  const QString field = model_->fieldAt(column);
  if (field.isEmpty()) return;
  QString order;
  if (kind_ == LineGridKind::Transactions) {
    order = ItemsOrderForField(field);
  } else {
    const QString key = ItemsOrderForField(field);
    order = key == QLatin1String("mark") ? key : QStringLiteral("mark,") + key;
  }
  db::Dataset& items = dm_.ItemsQuery();
  if (order.isEmpty() || (items.isEditing() && !items.post())) return;
  const qint64 keep = items.currentId();
  SetItemsOrder(dm_, order);
  if (keep) items.locate(keep);
}

// Ctrl+Enter on an order grid is consumed even when onOpenProduct is unset, so it never reaches
// the table.
void LineGrid::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & Qt::ControlModifier) && kind_ == LineGridKind::Order) {
    if (onOpenProduct) onOpenProduct();
    return;
  }
  // Enter outside a cell editor posts the line and is consumed, so it does not move the cursor. A
  // veto stays silent, and any other failure goes to editFailed. Enter inside an editor falls
  // through to QTableView.
  if (enter && state() != QAbstractItemView::EditingState) {
    // Enter saves the line being edited.
    db::Dataset& items = dm_.ItemsQuery();
    if (items.isEditing() && !items.post() && !items.lastWasVetoed()) Q_EMIT editFailed(items.lastError());
    return;
  }
  QTableView::keyPressEvent(e);
}

// Selects the dataset's current row in the view, keeping the current column, or column 0 when
// there is none. syncing_ makes the resulting currentRowChanged return early in moved. A row
// outside the model, such as -1 for an empty query, leaves the selection as it is.
void LineGrid::followCursor() {
  if (syncing_) return;
  syncing_ = true;
  const int row = dm_.ItemsQuery().recNo();
  if (row >= 0 && row < model_->rowCount()) {
    const QModelIndex at = model_->index(row, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
  }
  syncing_ = false;
}

// Choosing the dataset's own row does nothing. If the current line cannot be posted, followCursor
// sends the selection back to the dataset's row, so view and data stay on the same line. syncing_
// is set around moveTo so the dataset's currentChanged does not reselect.
void LineGrid::moved(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  db::Dataset& items = dm_.ItemsQuery();
  if (current.row() == items.recNo()) return;
  if (items.isEditing() && !items.post()) {
    if (!items.lastWasVetoed()) Q_EMIT editFailed(items.lastError());
    followCursor();
    return;
  }
  syncing_ = true;
  items.moveTo(current.row());
  syncing_ = false;
}

}  // namespace bedrivo::sales::ui
