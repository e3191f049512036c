/*
 * Creates the transactions list once and registers it as the screen "ItemsList" and the related
 * register "items". Both callbacks capture this, so the destructor unregisters them. ShowItems
 * refilters only for a non-empty condition.
 */
#include "registers/sales/ui/line_screens.h"

#include "db/database_module.h"
#include "registers/sales/line_query.h"
#include "registers/sales/ui/items_list_form.h"
#include "shell/screen_registry.h"
#include "shell/ui/related_lists.h"

namespace bedrivo::sales::ui {

LineScreens::LineScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  list_ = std::make_unique<ItemsListForm>(dm);
  shell::RegisterScreen(QStringLiteral("ItemsList"), [this] { ShowItems(QString()); });
  bedrivo::ui::RegisterRelatedList(QStringLiteral("items"),
                                   [this](const QString& condition, const QString&) { ShowItems(condition); });
}

LineScreens::~LineScreens() {
  shell::UnregisterScreen(QStringLiteral("ItemsList"));
  bedrivo::ui::UnregisterRelatedList(QStringLiteral("items"));
}

void LineScreens::ShowItems(const QString& condition) {
  if (!condition.isEmpty()) SetItemsFilter(dm_, condition);
  list_->showList();
}

}  // namespace bedrivo::sales::ui
