#pragma once
// The entries of the related-records chooser ("TILKNYTNINGER TIL:"). A register passes a
// code text; each of the characters "1" to "9" and "A" in it gives one entry, always in
// the fixed order below, whatever order the text has. Other characters give nothing.
#include <QList>
#include <QString>

namespace bedrivo::shell {

struct LinkEntry {
  int number;       // returned when chosen: 1 to 9, 10 for "A"
  QString caption;  // "Dokumenter"
};

QList<LinkEntry> LinkEntries(const QString& codes);

// The chooser's height: 81 pixels plus 65 for each entry shown.
int LinkFormHeight(int entries);

// The distance of the chooser from the top of the screen.
inline constexpr int kLinkFormTop = 10;

}  // namespace bedrivo::shell
