/*
 * Splits one time registration into minutes of normal time, 50 % and 100 % overtime. It intersects
 * the registration's span with the class spans of its weekday and subtracts merged pauses from
 * each part. All positions are minutes after midnight of the from-day, so a registration running
 * past midnight has values above 1440. ReadWorkTimes supplies the normal hours and pauses from the
 * settings, and MinutesToHours turns the minute counts into hours.
 */
#include "registers/time/hour_split.h"

#include "foundation/settings_store.h"
#include "registers/time/time_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bedrivo::timereg {

namespace {

struct Span {
  qint64 from = 0, to = 0;  // minutes after midnight of the registration's day
};

// Returns zero when the spans do not meet. For example, 60..120 and 100..200 overlap by 20.
qint64 Overlap(const Span& a, const Span& b) {
  return std::max<qint64>(0, std::min(a.to, b.to) - std::max(a.from, b.from));
}

qint64 MinutesOfDay(const QDate& day, const QDateTime& t) {
  // Seconds are dropped. For example, 01:30 on the next day gives 1440 + 90 = 1530.
  return day.daysTo(t.date()) * 1440 + t.time().hour() * 60 + t.time().minute();
}

// The pauses as spans that do not overlap one another, so none is taken off twice.
QList<Span> PauseSpans(const QList<Pause>& pauses) {
  QList<Span> spans;
  for (const Pause& p : pauses)
    if (p.length > 0) spans << Span{p.start, p.start + p.length};
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  QList<Span> merged;
  for (const Span& s : spans) {
    // Sorted by start, then a pause that overlaps or touches the last merged span extends it. For
    // example, 720..750 and 740..770 become 720..770.
    if (!merged.isEmpty() && s.from <= merged.last().to) merged.last().to = std::max(merged.last().to, s.to);
    else merged << s;
  }
  return merged;
}

}  // namespace

WorkTimes ReadWorkTimes() {
  WorkTimes w;
  // Reused for each parse. It is read only when ParseClock has returned true, so a failed parse
  // leaves the WorkTimes default of 0.
  int minutes = 0;
  if (ParseClock(SettingText(QStringLiteral("Arbeid_ArbeidstidStart")), &minutes)) w.normalStart = minutes;
  if (ParseClock(SettingText(QStringLiteral("Arbeid_ArbeidstidSlutt")), &minutes)) w.normalEnd = minutes;
  for (int i = 1; i <= 4; ++i) {
    const QString start = SettingText(QStringLiteral("Arbeid_PauseTid%1").arg(i));
    // Pause lengths are clamped to 0..60 minutes. A pause is kept only with a positive length and
    // a non-blank start time that parses.
    const int length = std::clamp(static_cast<int>(SettingNumber(QStringLiteral("Arbeid_PauseLengd%1").arg(i))), 0, 60);
    if (length > 0 && !start.trimmed().isEmpty() && ParseClock(start, &minutes)) w.pauses << Pause{minutes, length};
  }
  return w;
}

// Multiplies by 100/60, rounds with nearbyint (ties to even in the default rounding mode), then
// divides by 100. For example, 50 minutes gives 83.33, then 83, then 0.83.
double MinutesToHours(int minutes) { return std::nearbyint(minutes * 100.0 / 60.0) / 100.0; }
double HourSplit::hours() const { return MinutesToHours(normal); }
double HourSplit::hours50() const { return MinutesToHours(overtime50); }
double HourSplit::hours100() const { return MinutesToHours(overtime100); }

HourSplit SplitHours(const QDateTime& from, const QDateTime& to, const WorkTimes& work) {
  HourSplit h;
  if (!from.isValid() || !to.isValid()) return h;
  const QDate day = from.date();
  const Span reg{MinutesOfDay(day, from), MinutesOfDay(day, to)};
  // Invalid times, or an end not after the start, return all zeros.
  if (reg.to <= reg.from) return h;

  // The int limits act as open ends held in qint64, so the Saturday, Sunday and outer weekday
  // spans cover any registration.
  constexpr qint64 kBefore = std::numeric_limits<int>::min(), kAfter = std::numeric_limits<int>::max();
  // The spans of each class on this day: normal, 50 %, 100 %.
  QList<Span> classes[3];
  switch (day.dayOfWeek()) {
    case Qt::Sunday:
      classes[2] << Span{kBefore, kAfter};
      break;
    case Qt::Saturday:
      classes[1] << Span{kBefore, kAfter};
      break;
    default: {
      // The end is raised to at least the start, so a configured end before the start gives an
      // empty normal span. For example, with 480..960 the 50 % spans are before 480 and 960..1260,
      // and 100 % starts at 1260.
      const qint64 start = work.normalStart, end = std::max(work.normalStart, work.normalEnd);
      const qint64 late = std::max<qint64>(end, 21 * 60);
      classes[0] << Span{start, end};
      classes[1] << Span{kBefore, start} << Span{end, late};
      classes[2] << Span{late, kAfter};
    }
  }
  const QList<Span> pauses = PauseSpans(work.pauses);
  qint64 minutes[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    for (const Span& s : classes[c]) {
      const Span part{std::max(reg.from, s.from), std::min(reg.to, s.to)};
      if (part.to <= part.from) continue;
      minutes[c] += part.to - part.from;
      // The class spans of a day only touch at their ends and the pauses are merged, so each pause
      // minute is taken once from the class that contains it. For example, 420..1020 with work
      // 480..960 and a pause 720..750 gives 450 normal, 120 at 50 % and 0 at 100 %.
      for (const Span& p : pauses) minutes[c] -= Overlap(part, p);
    }
  }
  h.normal = static_cast<int>(minutes[0]);
  h.overtime50 = static_cast<int>(minutes[1]);
  h.overtime100 = static_cast<int>(minutes[2]);
  return h;
}

}  // namespace bedrivo::timereg
