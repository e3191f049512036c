/*
 * Supplies the Incoterms codes with Norwegian explanations and shows them in their own window as a
 * two-column table. IncotermsExplained builds a fresh list on each call. The help window's
 * constructor reads that list once and takes its row count from the list's length, so adding or
 * removing a pair changes the table with no other edit.
 */
#include "registers/sales/ui/header_helpers.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

// Eleven code and meaning pairs: the code is each pair's first member and the explanation its
// second. The order here is the row order of the help table.
QList<QPair<QString, QString>> IncotermsExplained() {
  return {
      {QStringLiteral("EXW"), QStringLiteral("Ex Works – fritt fabrikk. Kjøperen henter varene hos selgeren og bærer "
                                             "alle kostnader og all risiko derfra.")},
      {QStringLiteral("FCA"), QStringLiteral("Free Carrier – fritt fraktfører. Selgeren leverer varene, fortollet for "
                                             "eksport, til fraktføreren kjøperen har valgt, på avtalt sted.")},
      {QStringLiteral("FAS"), QStringLiteral("Free Alongside Ship – fritt langs skipssiden i avtalt avskipningshavn.")},
      {QStringLiteral("FOB"), QStringLiteral("Free On Board – fritt om bord i avtalt avskipningshavn. Risikoen går "
                                             "over når varene er om bord.")},
      {QStringLiteral("CIF"), QStringLiteral("Cost, Insurance and Freight – selgeren betaler frakt og forsikring til "
                                             "avtalt bestemmelseshavn; risikoen går over ved lasting.")},
      {QStringLiteral("CPT"), QStringLiteral("Carriage Paid To – selgeren betaler frakten til avtalt bestemmelsessted; "
                                             "risikoen går over ved overlevering til første fraktfører.")},
      {QStringLiteral("CIP"), QStringLiteral("Carriage and Insurance Paid To – som CPT, og selgeren tegner i tillegg "
                                             "forsikring for transporten.")},
      {QStringLiteral("DES"), QStringLiteral("Delivered Ex Ship – levert om bord på skipet i bestemmelseshavnen, ikke "
                                             "fortollet for import.")},
      {QStringLiteral("DEQ"), QStringLiteral("Delivered Ex Quay – levert på kaien i bestemmelseshavnen; kjøperen "
                                             "fortoller for import.")},
      {QStringLiteral("DAP"), QStringLiteral("Delivered At Place – levert på avtalt sted, klar for lossing; kjøperen "
                                             "fortoller for import.")},
      {QStringLiteral("DDP"), QStringLiteral("Delivered Duty Paid – levert fortollet. Selgeren bærer alle kostnader, "
                                             "avgifter og all risiko frem til avtalt sted hos kjøperen.")},
  };
}

// Qt::Window makes the widget a top-level window even when it has a parent, so it opens beside the
// header rather than inside it, while the parent still owns it.
IncotermsHelpForm::IncotermsHelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("IncotermsHelp"));
  setWindowTitle(QStringLiteral("Leveringsbetingelser (Incoterms)"));
  const QList<QPair<QString, QString>> terms = IncotermsExplained();
  // The row count comes from the list, so with the eleven pairs this is an 11 by 2 table; the cast
  // narrows the list size to the int QTableWidget takes.
  table_ = new QTableWidget(static_cast<int>(terms.size()), 2, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Betydning")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(true);
  // Column 0 holds the code and column 1 its meaning; the table takes ownership of each item it is
  // given.
  for (int i = 0; i < terms.size(); ++i) {
    table_->setItem(i, 0, new QTableWidgetItem(terms[i].first));
    table_->setItem(i, 1, new QTableWidgetItem(terms[i].second));
  }
  // The code column is as wide as its longest code and the meaning column takes the rest. Rows are
  // resized after all items exist, so wrapped explanations get their full height.
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table_->resizeRowsToContents();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  // This is only the starting size; the layout follows the user's resizing.
  resize(640, 420);
}

}  // namespace bedrivo::sales::ui
