/*
 * Checks typed or imported numbers and dates against a fixed pattern before conversion, and reads
 * whole files under a byte limit.
 */
#include "foundation/input_checks.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace bedrivo {

bool ParseInputNumber(const QString& text, double* value, QString* error, double limit) {
  static const QRegularExpression shape(QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
  const QString t = text.trimmed();
  bool ok = shape.match(t).hasMatch();
  // Example: " -1,50 " trims to "-1,50", becomes "-1.50" and reads as -1.5; "1e5" already fails
  // the pattern.
  const double v = ok ? QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
  if (!ok || !std::isfinite(v)) {
    if (error) *error = QStringLiteral("\"%1\" er ikke et tall").arg(text);
    return false;
  }
  if (std::fabs(v) > limit) {
    if (error) *error = QStringLiteral("%1 er utenfor det tillatte området (største tall er %2)").arg(t).arg(limit, 0, 'f', 0);
    return false;
  }
  *value = v == 0 ? 0 : v;  // no "-0"
  return true;
}

bool SaneDate(const QDate& date) { return date.isValid() && date.year() >= 1900 && date.year() <= 2200; }

bool ParseInputDate(const QString& text, QDate* date, QString* error) {
  static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  const QString t = text.trimmed();
  // The pattern rejects "2024-1-5"; a well-shaped but impossible day such as 2023-02-30 gives an
  // invalid date that SaneDate refuses.
  const QDate d = shape.match(t).hasMatch() ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
  if (!SaneDate(d)) {
    if (error) *error = QStringLiteral("\"%1\" er ikke en dato (ÅÅÅÅ-MM-DD, år 1900-2200)").arg(text);
    return false;
  }
  *date = d;
  return true;
}

bool ReadFileLimited(const QString& path, qint64 limit, QByteArray* data, QString* error) {
  data->clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Kan ikke lese %1: %2").arg(path, f.errorString());
    return false;
  }
  for (;;) {
    // Asking for at most limit + 1 minus what is held means one byte past the limit reveals an
    // oversize file, and no more than limit + 1 bytes are ever held.
    const QByteArray piece = f.read(std::min<qint64>(1024 * 1024, limit + 1 - data->size()));
    if (piece.isEmpty()) break;
    data->append(piece);
    if (data->size() > limit) {
      data->clear();
      // The size shows in whole megabytes from 1 MiB up (16 MiB as "16 MB"), otherwise in bytes.
      if (error)
        *error = limit >= 1024 * 1024
                     ? QStringLiteral("%1 er større enn %2 MB og leses ikke").arg(path).arg(limit / (1024 * 1024))
                     : QStringLiteral("%1 er større enn %2 byte og leses ikke").arg(path).arg(limit);
      return false;
    }
  }
  // An empty read ends the loop on a read error too, so the device state tells end of file from
  // failure.
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Kan ikke lese %1: %2").arg(path, f.errorString());
    data->clear();
    return false;
  }
  return true;
}

}  // namespace bedrivo
