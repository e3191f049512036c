#include "foundation/log.h"

#include <QDateTime>
#include <cstdio>

namespace bedrivo {

void WriteLog(const QString& message) {
  const QString line =
      QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QLatin1Char(' ') + message;
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

}  // namespace bedrivo
