/*
 * Closes each visible top-level window whose object name is one of the five document screens, then
 * zeroes the order, purchase order, offer, invoice, project, sub-project and asset ids in the
 * shared context. The current sale number is left as it is.
 */
#include "shop/ui/shop_window.h"

#include "foundation/app_context.h"

#include <QApplication>
#include <QWidget>

namespace bedrivo::shop::ui {

void CloseDocumentScreens() {
  static const QStringList screens = {QStringLiteral("OrderDataForm"), QStringLiteral("InvoiceDataForm"),
                                      QStringLiteral("OfferDataForm"), QStringLiteral("PODataForm"),
                                      QStringLiteral("ItemsProjectForm")};
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && screens.contains(w->objectName())) w->close();
  CurrentDocumentContext& c = App().doc;
  c.CurrentOrderId = c.CurrentPOId = c.CurrentOfferId = c.CurrentInvoiceId = 0;
  c.CurrentProjectId = c.CurrentSubProjectId = c.CurrentAssetId = 0;
}

}  // namespace bedrivo::shop::ui
