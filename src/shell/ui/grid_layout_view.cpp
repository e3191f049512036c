/*
 * Translates between a QTableView header and lists of GridColumnLayout entries (field, width,
 * title) in visual order. Both functions return early when the grid's model is not a DatasetModel
 * or the name is empty, and Restore also returns when layouts are disabled. Restore passes the
 * current order to LoadGridLayout as the designed layout, then applies the arranged result.
 */
#include "shell/ui/grid_layout_view.h"

#include "db/dataset_model.h"
#include "shell/grid_layout.h"

#include <QHeaderView>
#include <QTableView>

namespace bedrivo::ui {

namespace {

db::DatasetModel* modelOf(QTableView* grid) { return grid ? qobject_cast<db::DatasetModel*>(grid->model()) : nullptr; }

}  // namespace

void RestoreGridLayout(QTableView* grid, const QString& gridName) {
  db::DatasetModel* model = modelOf(grid);
  if (!model || gridName.isEmpty() || !shell::GridLayoutsEnabled()) return;
  QHeaderView* h = grid->horizontalHeader();
  QList<shell::GridColumnLayout> designed;
  for (int visual = 0; visual < h->count(); ++visual) {
    const int logical = h->logicalIndex(visual);
    designed << shell::GridColumnLayout{model->columns()[logical].field, h->sectionSize(logical),
                                        model->columns()[logical].title};
  }
  const QList<shell::GridColumnLayout> arranged = shell::LoadGridLayout(gridName, designed);
  // Sections are moved in target order, so each earlier position is settled before the later ones.
  // Example: with arranged [b, a] and a shown first, moving b to 0 pushes a to 1, and moving a to
  // 1 then does nothing. Fields the model lacks are skipped, and a width of 0 or less keeps the
  // current width.
  for (int target = 0; target < arranged.size(); ++target) {
    const int logical = model->columnOfField(arranged[target].field);
    if (logical < 0) continue;
    h->moveSection(h->visualIndex(logical), target);
    if (arranged[target].width > 0) h->resizeSection(logical, arranged[target].width);
  }
}

void StoreGridLayout(QTableView* grid, const QString& gridName) {
  db::DatasetModel* model = modelOf(grid);
  if (!model || gridName.isEmpty()) return;
  QHeaderView* h = grid->horizontalHeader();
  QList<shell::GridColumnLayout> shown;
  for (int visual = 0; visual < h->count(); ++visual) {
    const int logical = h->logicalIndex(visual);
    shown << shell::GridColumnLayout{model->columns()[logical].field, h->sectionSize(logical),
                                     model->columns()[logical].title};
  }
  // The list is in visual order, so the saved layout records the columns as the user currently
  // sees them.
  shell::SaveGridLayout(gridName, shown);
}

}  // namespace bedrivo::ui
