#pragma once
// The reversible scrambling of stored passwords ("z" + shifted characters + "2"). It keeps
// values from casual reading only.
#include <QString>

namespace bedrivo {

QString EncodePassword(const QString& text);
// A text shorter than 2 characters gives "".
QString DecodePassword(const QString& text);

}  // namespace bedrivo
