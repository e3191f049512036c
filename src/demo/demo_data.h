#pragma once
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace bedrivo::demo {

enum class DemoSize { Small, Large };

// How rows reach the server. Bulk files (LOAD DATA LOCAL INFILE) are the fast way;
// multi-row INSERTs work on any server, also one that refuses local files. Auto tries
// the first and falls back to the second.
enum class LoadMethod { Auto, Insert, LoadDataLocal };

struct DemoOptions {
  DemoSize size = DemoSize::Small;
  // The day the data is made as of: documents, hours and postings lie before it,
  // appointments and to-dos around it. Invalid means today. The same size and day give
  // the same data.
  QDate today;
  LoadMethod method = LoadMethod::Auto;
  // Folder for the bulk files (mode 0600, removed after use); empty means the system's
  // temporary folder.
  QString tempFolder;
};

// Parses "small"/"large"; false for anything else.
bool ParseDemoSize(const QString& text, DemoSize* size);

// Fills the business database the connection is on with plausible Norwegian data.
// `progress` gets a line per table (and now and then during long loads). The registers
// must be empty; staff and groups are added to what is there. On failure nothing of the
// demo data is kept and *error says why.
bool LoadDemoData(db::Connection& c, DemoSize size, const std::function<void(const QString&)>& progress,
                  QString* error);
bool LoadDemoData(db::Connection& c, const DemoOptions& options,
                  const std::function<void(const QString&)>& progress, QString* error);

}  // namespace bedrivo::demo
