/*
 * Builds date-times from the entry date and the start and end times of the standard settings
 * section.
 */
#include "foundation/workday.h"

#include "foundation/app_context.h"
#include "foundation/settings_store.h"

namespace bedrivo {

namespace {
QDateTime WorkdayAt(const QString& key) {
  // This is a reference, so an unset entry date is stored back as today and later callers see the
  // same date.
  QDate& day = App().period.NewEntryDate;
  if (!day.isValid()) day = QDate::currentDate();
  const QString time = ReadSectionString(QString::fromLatin1(kStandardSection), key).trimmed();
  const QString text = day.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + time;
  // The formats are tried in order, so "7:30:15", "7:30" and "7.30" all parse; the fallback is the
  // current time, not the entry date.
  for (const char* format : {"dd.MM.yyyy H:mm:ss", "dd.MM.yyyy H:mm", "dd.MM.yyyy H.mm"}) {
    const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
    if (dt.isValid()) return dt;
  }
  return QDateTime::currentDateTime();
}
}  // namespace

QDateTime WorkdayStart() { return WorkdayAt(QStringLiteral("Arbeid_ArbeidstidStart")); }
QDateTime WorkdayEnd() { return WorkdayAt(QStringLiteral("Arbeid_ArbeidstidSlutt")); }

}  // namespace bedrivo
