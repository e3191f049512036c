#pragma once
// The split of a time registration into normal hours, 50 % and 100 % overtime, from its
// clock times, the normal working time and the pauses of the work settings.
#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::timereg {

struct Pause {
  int start = 0;   // minutes after midnight
  int length = 0;  // minutes
};

// The normal working time and the pauses, in minutes after midnight of the registration's
// day. An empty start or end is midnight, as the settings read when nothing is entered.
struct WorkTimes {
  int normalStart = 0, normalEnd = 0;
  QList<Pause> pauses;
};

// "Arbeid_ArbeidstidStart"/"Arbeid_ArbeidstidSlutt" and "Arbeid_PauseTid1..4" with
// "Arbeid_PauseLengd1..4" (0..60 minutes). A pause whose time does not parse is left out.
WorkTimes ReadWorkTimes();

struct HourSplit {
  int normal = 0, overtime50 = 0, overtime100 = 0;  // minutes
  double hours() const;
  double hours50() const;
  double hours100() const;
};

// Sunday: all 100 %; Saturday: all 50 %. Monday to Friday: the part inside the normal
// working time is normal, the part after the later of its end and 21:00 is 100 % (past
// midnight too), the rest 50 %. Each pause of the registration's day takes off its
// overlap with the registration from the class it falls in, so the three always add up
// to the registration's length less its pauses. The day is that of `from`; times are
// taken to the whole minute. A registration that ends before it starts has no hours.
HourSplit SplitHours(const QDateTime& from, const QDateTime& to, const WorkTimes& work);

// Minutes as hours with two decimals (exact halves to even).
double MinutesToHours(int minutes);

}  // namespace bedrivo::timereg
