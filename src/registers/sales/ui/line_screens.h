#pragma once
// The item screens that stand on their own, created once at start and hidden when closed:
// the transactions list, offered to the main window as the screen "ItemsList"
// ("Varetransaksjoner") and to other lists as the related register "items" (the lines of a
// condition, such as a product's).
#include <QObject>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class ItemsListForm;

class LineScreens : public QObject {
  Q_OBJECT
 public:
  explicit LineScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~LineScreens() override;

  ItemsListForm* itemsList() const { return list_.get(); }

 public Q_SLOTS:
  // The transactions list over the lines of the condition (empty: as the query stands).
  void ShowItems(const QString& condition);

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<ItemsListForm> list_;
};

}  // namespace bedrivo::sales::ui
