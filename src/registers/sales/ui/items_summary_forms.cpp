/*
 * Builds two read-only summary dialogs over a line dataset: ItemsStatusForm shows the totals from
 * SummariseLines, ItemsSumForm the per-document totals from SumTransactions. Both lay out their
 * values with RowGrid, which names each value label "<caption>#<column>". valueText finds a label
 * back through that name and returns an empty string when there is none. Only ItemsSumForm
 * restores its window placement when built and saves it in done, whatever the result.
 */
#include "registers/sales/ui/items_summary_forms.h"

#include "foundation/app_context.h"
#include "foundation/number_text.h"
#include "registers/sales/line_summaries.h"
#include "shell/ui/window_placement.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

namespace {

// Every amount in both dialogs goes through this one formatter, so all amounts share one format.
QString money(double v) { return FormatThousands(100, 2, v); }

// A grid of rows: a caption, then values; each value label is named "<caption>#<column>".
class RowGrid {
 public:
  // The grid layout starts without a parent; finish adds it to the dialog's layout, which then
  // owns it.
  explicit RowGrid(QWidget* owner) : owner_(owner), grid_(new QGridLayout) {}
  QGridLayout* layout() const { return grid_; }
  // Titles start at column 1, leaving column 0 free above the captions, and take a row of their
  // own.
  void header(const QStringList& titles) {
    for (int i = 0; i < titles.size(); ++i) grid_->addWidget(new QLabel(titles[i], owner_), row_, i + 1);
    ++row_;
  }
  // Value i goes to column i+1 and is named caption#i. For example, "Forteneste:" gives the labels
  // "Forteneste:#0" and "Forteneste:#1".
  void add(const QString& caption, const QStringList& values) {
    grid_->addWidget(new QLabel(caption, owner_), row_, 0);
    for (int i = 0; i < values.size(); ++i) {
      auto* l = new QLabel(values[i], owner_);
      l->setObjectName(caption + QLatin1Char('#') + QString::number(i));
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->addWidget(l, row_, i + 1);
    }
    ++row_;
  }

 private:
  QWidget* owner_;
  QGridLayout* grid_;
  // The next free row; header and add each use one row.
  int row_ = 0;
};

// The grid goes above a single OK button, which accepts the dialog.
void finish(QDialog* d, QGridLayout* grid) {
  auto* layout = new QVBoxLayout(d);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  layout->addWidget(buttons);
}

// A missing row or column gives an empty string. For example, ("Sum timer:", 1) is empty because
// that row has only column 0.
QString labelText(const QWidget* d, const QString& row, int column) {
  const auto* l = d->findChild<QLabel*>(row + QLatin1Char('#') + QString::number(column));
  return l ? l->text() : QString();
}

}  // namespace

ItemsStatusForm::ItemsStatusForm(db::Dataset& items, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ItemsStatusForm"));
  setWindowTitle(QStringLiteral("Varestatus"));
  setModal(true);
  const ItemsStatus s = SummariseLines(items);
  RowGrid g(this);
  g.header({QStringLiteral("eks. mva"), QStringLiteral("inkl. mva")});
  g.add(QStringLiteral("Utpris varelinjer:"), {money(s.sum), money(s.sumVat)});
  g.add(QStringLiteral("Kostpris varelinjer:"), {money(s.sumCost)});
  // The percent label carries a trailing '%', so valueText("Forteneste:", 1) ends with it.
  g.add(QStringLiteral("Forteneste:"), {money(s.profit), FormatNumber(100, 1, s.profitPercent) + QLatin1Char('%')});
  g.add(QStringLiteral("Sum deler:"), {FormatNumber(100, 1, s.pieces)});
  g.add(QStringLiteral("Sum meter:"), {FormatNumber(100, 1, s.meters)});
  g.add(QStringLiteral("Sum timer:"), {FormatNumber(100, 1, s.hours)});
  finish(this, g.layout());
}

QString ItemsStatusForm::valueText(const QString& row, int column) const { return labelText(this, row, column); }

ItemsSumForm::ItemsSumForm(db::Dataset& items, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ItemsSumForm"));
  setWindowTitle(QStringLiteral("Varetransaksjoner"));
  const ItemsTransactionSums t = SumTransactions(items);
  RowGrid g(this);
  g.add(QStringLiteral("Antall varelinjer:"), {QString::number(t.count) + QStringLiteral(" stk")});
  g.add(QStringLiteral("Fra dato:"), {t.from.toString(QStringLiteral("dd.MM.yyyy"))});
  // An invalid to-date leaves its label empty instead of formatting it.
  g.add(QStringLiteral("Til dato:"), {t.to.isValid() ? t.to.toString(QStringLiteral("dd.MM.yyyy")) : QString()});
  // This header comes after the three count and date rows, so the cost and price titles stand only
  // over the document rows.
  g.header({QStringLiteral("Kostpris:"), QStringLiteral("Utpris:")});
  g.add(QStringLiteral("Tilbud:"), {money(t.offerCost), money(t.offerSum)});
  // This caption has no colon, and valueText must name the row exactly as written here.
  g.add(QStringLiteral("Innkjøp"), {money(t.poCost), money(t.poSum)});
  g.add(QStringLiteral("Ordre:"), {money(t.orderCost), money(t.orderSum)});
  g.add(QStringLiteral("Faktura:"), {money(t.invoiceCost), money(t.invoiceSum)});
  finish(this, g.layout());
  bedrivo::ui::RestoreWindowPlacement(this, QStringLiteral("ItemsSumForm"), App().window.WindowMode);
}

QString ItemsSumForm::valueText(const QString& row, int column) const { return labelText(this, row, column); }

// Placement is saved on accept and reject alike, before the base class closes the dialog.
void ItemsSumForm::done(int r) {
  bedrivo::ui::SaveWindowPlacement(this, QStringLiteral("ItemsSumForm"), App().window.WindowMode);
  QDialog::done(r);
}

}  // namespace bedrivo::sales::ui
