#pragma once
#include "db/connection.h"

#include <QString>
#include <functional>

namespace bedrivo::demo {

enum class DemoSize { Small, Large };

// Parses "small"/"large"; false for anything else.
bool ParseDemoSize(const QString& text, DemoSize* size);

// Fills the business database the connection is on with plausible Norwegian data.
// `progress` gets a line now and then for long loads.
bool LoadDemoData(db::Connection& c, DemoSize size, const std::function<void(const QString&)>& progress,
                  QString* error);

}  // namespace bedrivo::demo
