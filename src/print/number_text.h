#pragma once
#include <QString>

namespace bedrivo::print {

// A quantity or percentage as plainly as it reads: 2, 2.5, 0.25 ("." as decimal point).
QString PlainNumber(double value);

}  // namespace bedrivo::print
