#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace bedrivo::demo {

// The columns the demo data writes, table by table. The loader checks every one of them
// against the database before it writes anything, so a column that disappears from the
// schema stops the load with its name instead of leaving a half-filled database.
struct DemoTable {
  QString name;
  QStringList columns;
  bool appends;  // staff and groups are added to; every other register must be empty
};

const std::vector<DemoTable>& DemoTables();
const QStringList& DemoColumns(const QString& table);

}  // namespace bedrivo::demo
