#pragma once
// The product list "Vareregister" (ProductListForm): the common list over ProductTable
// with the register's own filter choice, free filter and selections, the favourite mark,
// the single-unit stock keys, the fetch-to-document commands and, in pick mode, the open
// document's lines below the products.
#include "registers/products/product_filters.h"
#include "shell/ui/list_form.h"

#include <functional>

class QListView;
class QSplitter;

namespace bedrivo::db {
class DatabaseModule;
class DatasetModel;
}  // namespace bedrivo::db
namespace bedrivo::sales::ui {
class LineGrid;
}

namespace bedrivo::products::ui {

class ProductListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit ProductListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  db::DatabaseModule& module() const { return dm_; }
  QListView* selectionList() const { return selections_; }
  sales::ui::LineGrid* linesGrid() const { return lines_; }
  QSplitter* sideSplitter() const { return side_; }
  QSplitter* linesSplitter() const { return below_; }
  QAction* fetchAction() const { return fetch_; }
  QAction* fetchAllAction() const { return fetchAll_; }
  QAction* commandAction(const QString& caption) const;
  void updateCommands() override;

  // What the screens around the list do for it.
  std::function<void()> showRecordScreen;    // Enter, double click, "Rediger"
  std::function<void()> showAddDialog;       // the same in pick mode
  std::function<void()> showSelections;      // "Varegrupper og utvalg"
  std::function<void()> showTechnical;       // "Teknisk informasjon"
  std::function<void()> showSettings;        // the settings button
  std::function<void()> showWeightPrices;    // "Prisjustering på vekt"
  std::function<void()> showStockStatus;     // "Varelagerstatus"
  std::function<void()> showConsumption;     // "Vareforbruk"
  std::function<void()> showLocationSelect;  // "Skift til annet lager"
  std::function<void()> showPriceUpdate;     // "Prisjustering"
  std::function<void()> showPriceImport;     // "Importer prisliste"
  std::function<void()> showDiscountImport;  // "Importer rabattliste"
  std::function<void()> showTerminal;        // "Oppdater lager fra håndterminal" (F4)
  // "Velg leverandør ...": the vendor chooser; the chosen supplier's id, or <= 0.
  std::function<int()> chooseVendor;

 public Q_SLOTS:
  // An entry of the filter choice (its index in the drop-down).
  void applyProductChoice(int choice);
  void applyProductFilter(ProductFilter filter);
  // "Filter ..." / "Filtrer etter ...": the question "Filter på produkt:".
  void freeFilter();
  // A selection of the side list (its row) as the filter.
  void applySelection(int row);
  // "Velg leverandør ...": the products of the supplier the chooser gives.
  void chooseVendorFilter();
  void setPickMode(bool on);
  void refreshCaption();
  // "Vis alle vindu": the side list 270 and the lines 200 pixels.
  void showAllPanels();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildPanels();
  void buildCommands();
  void open();
  void relabelFilterMenu();

  db::DatabaseModule& dm_;
  QListView* selections_ = nullptr;
  db::DatasetModel* selectionModel_ = nullptr;
  sales::ui::LineGrid* lines_ = nullptr;
  QSplitter* side_ = nullptr;
  QSplitter* below_ = nullptr;
  QAction* fetch_ = nullptr;
  QAction* fetchAll_ = nullptr;
  QList<QAction*> commands_;
  QList<QAction*> adminCommands_;  // enabled only with "A" on product
  int choice_ = 0;
};

}  // namespace bedrivo::products::ui
