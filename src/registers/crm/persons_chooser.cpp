/*
 * Turns a record's persons text into a check list of active users and back again.
 * LoadPersonChoices ticks the users whose initials the text holds, and PersonsFromChoices rebuilds
 * the text from the ticks. ChoosePersons runs a picker between the two and writes the result into
 * the record.
 */
#include "registers/crm/persons_chooser.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/rights.h"
#include "foundation/log.h"

#include <QSet>

namespace bedrivo::crm {

QStringList SplitPersons(const QString& persons) {
  QStringList out;
  for (const QString& piece : persons.split(QLatin1Char(','))) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

QList<PersonChoice> LoadPersonChoices(db::Connection& c, const QString& persons) {
  QList<PersonChoice> out;
  db::Result r;
  const QString sql = QStringLiteral("SELECT initials, realname FROM users WHERE activ=1 ORDER BY realname, id");
  if (!c.query(sql, r)) {
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    WriteLog(QStringLiteral("DB: ") + c.lastError());
    return out;
  }
  const QStringList tokens = SplitPersons(persons);
  // The match is exact and case-sensitive: "ab" in the text does not tick the user "AB".
  const QSet<QString> chosen(tokens.begin(), tokens.end());
  for (int i = 0; i < r.rowCount(); ++i) {
    PersonChoice p;
    p.initials = r.value(i, 0).toString().trimmed();
    p.realname = r.value(i, 1).toString();
    // A user without initials is never ticked, whatever the text holds.
    p.checked = !p.initials.isEmpty() && chosen.contains(p.initials);
    out << p;
  }
  return out;
}

QString PersonsFromChoices(const QList<PersonChoice>& choices, const QString& previous) {
  QStringList result;
  QSet<QString> listed;
  for (const PersonChoice& p : choices) {
    listed.insert(p.initials);
    if (p.checked && !p.initials.isEmpty() && !result.contains(p.initials)) result << p.initials;
  }
  // Choices AB (ticked) and CD (unticked) with previous "CD, XY" give "AB, XY": CD was listed and
  // unticked, while XY is no listed user and stays.
  for (const QString& t : SplitPersons(previous))
    if (!listed.contains(t) && !result.contains(t)) result << t;
  return result.join(QStringLiteral(", "));
}

bool ChoosePersons(db::Dataset& table, const PersonsPicker& picker) {
  if (!table.isOpen() || !table.hasCurrent() || !picker) return false;
  const QString current = table.value(QStringLiteral("persons")).toString();
  const std::optional<QString> chosen = picker(current);
  if (!chosen || *chosen == current) return false;
  // Rights are checked only after the picker answers; an unchanged text has already returned false
  // before this check.
  if (table.isReadOnly() || !db::CanWrite(table.rightsKey())) {
    WriteLog(QStringLiteral("ADVARSEL: ") + table.name() + QStringLiteral(" er skrivebeskyttet; personene er ikke endret"));
    return false;
  }
  if (!table.isEditing() && !table.edit()) return false;
  return table.setValue(QStringLiteral("persons"), *chosen);
}

}  // namespace bedrivo::crm
