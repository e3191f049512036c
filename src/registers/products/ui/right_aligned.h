#pragma once
// Quantities and amounts in the product grids stand to the right.
#include <QStyledItemDelegate>

namespace bedrivo::products::ui {

class RightAligned : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};

}  // namespace bedrivo::products::ui
