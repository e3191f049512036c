#include "demo/demo_data.h"

namespace bedrivo::demo {

bool ParseDemoSize(const QString& text, DemoSize* size) {
  if (text == QLatin1String("small")) *size = DemoSize::Small;
  else if (text == QLatin1String("large")) *size = DemoSize::Large;
  else return false;
  return true;
}

bool LoadDemoData(db::Connection&, DemoSize, const std::function<void(const QString&)>&, QString*) {
  return true;  // the registers' demo rows arrive with the full schema
}

}  // namespace bedrivo::demo
