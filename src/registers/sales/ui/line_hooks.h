#pragma once
// What the line screens open in other registers. The registers fill these in when they
// are built into the program; until then the commands that need them do nothing.
#include "registers/sales/line_query.h"

#include <QString>
#include <functional>

namespace bedrivo::sales::ui {

// The values "Legg inn varelinje i vareregisteret" hands to a new product.
struct NewProductFromLine {
  QString productcode, producttext, piece;
  double discount = 0, cost = 0;
  int vatcode = 0;
  QVariant vendor;  // the purchase order's supplier, in a purchase-order context
};

struct LineScreenHooks {
  // The product of a code: its record screen (record) or the product list positioned on
  // it. False when the product is not in the register.
  std::function<bool(const QString& code, bool record)> showProduct;
  // The product list in pick mode, fetching into the current document (or package list).
  std::function<void()> pickProducts;
  // The product record screen with a new product holding the line's values.
  std::function<void(const NewProductFromLine& values)> newProductFromLine;
  // The withdrawal list printout of the current lines under the title.
  std::function<void(const QString& title)> printLineList;
  // A document's record screen, modal, showing the document of that id (its table's filter
  // is already "id=<id>" and is put back afterwards).
  std::function<void(DocumentKind kind, qint64 id)> showDocument;
  // The time registration screen with the registration just inserted into CalendarTable.
  std::function<void()> showTimeRegistration;
};

LineScreenHooks& LineHooks();

}  // namespace bedrivo::sales::ui
