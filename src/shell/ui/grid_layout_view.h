#pragma once
// The grid side of the grid layout memory (shell/grid_layout.h): reads a dataset grid's
// columns in their shown order and applies an arranged order and widths to it.
#include <QString>

class QTableView;

namespace bedrivo::ui {

// Columns of a grid whose model is a db::DatasetModel.
// LoadGridLayout: applies the stored layout (only when "LoadDBGridValues" is on).
void RestoreGridLayout(QTableView* grid, const QString& gridName);
// SaveGridLayout: writes the columns in their shown order with their widths and titles.
void StoreGridLayout(QTableView* grid, const QString& gridName);

}  // namespace bedrivo::ui
