/*
 * Turns a register's code text into the entries of the related-records chooser, and gives the
 * chooser's height from how many entries there are.
 */
#include "shell/link_entries.h"

namespace bedrivo::shell {

QList<LinkEntry> LinkEntries(const QString& codes) {
  static const QList<QPair<QChar, LinkEntry>> all = {
      {QLatin1Char('1'), {1, QStringLiteral("Dokumenter")}},
      {QLatin1Char('2'), {2, QStringLiteral("Varetransaksjoner")}},
      {QLatin1Char('3'), {3, QStringLiteral("Timeoppføringer")}},
      {QLatin1Char('4'), {4, QStringLiteral("Tilbud")}},
      {QLatin1Char('5'), {5, QStringLiteral("Ordrer")}},
      {QLatin1Char('6'), {6, QStringLiteral("Innkjøp")}},
      {QLatin1Char('7'), {7, QStringLiteral("Fakturaer")}},
      {QLatin1Char('8'), {8, QStringLiteral("Regnskapsposteringer")}},
      {QLatin1Char('9'), {9, QStringLiteral("Utstyr")}},
      {QLatin1Char('A'), {10, QStringLiteral("Avvik")}},
  };
  QList<LinkEntry> out;
  // The loop walks the table, not the text, so "A31" and "13A11" both give entries 1, 3 and 10,
  // each once. QString::contains is case sensitive by default, so a lower-case "a" gives nothing.
  for (const auto& [code, entry] : all)
    if (codes.contains(code)) out << entry;
  return out;
}

// Three entries give 81 + 3 × 65 = 276 pixels, and no entries still give 81.
int LinkFormHeight(int entries) { return 81 + 65 * entries; }

}  // namespace bedrivo::shell
