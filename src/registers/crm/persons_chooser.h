#pragma once
// The chooser of involved persons ("Velg ansatte ..."): the active users as a check list,
// and the record's `persons` text (initials joined by ", ") it edits.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace bedrivo::db {
class Connection;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::crm {

struct PersonChoice {
  QString initials;
  QString realname;
  bool checked = false;
  QString text() const { return initials + QStringLiteral(", ") + realname; }  // the check-list line
};

// The initials of a persons text: split at ",", trimmed, empty pieces dropped.
QStringList SplitPersons(const QString& persons);

// The active users (activ=1) in the user table's order (realname), each checked when its
// initials are one of the text's initials. Read with a query of its own, so the shared
// user table keeps its filter. Empty when the read fails (logged).
QList<PersonChoice> LoadPersonChoices(db::Connection& c, const QString& persons);

// "Hent personer": the checked initials in list order joined by ", ", followed by the
// initials of the old text that are none of the listed users (an inactive user stays).
QString PersonsFromChoices(const QList<PersonChoice>& choices, const QString& previous);

// Shows the chooser for the current text and returns the new text, or nothing when it
// was closed without "Hent personer". The screens install the window.
using PersonsPicker = std::function<std::optional<QString>(const QString& persons)>;

// `ChoosePersons`: the chooser on the table's current `persons`; a changed result is
// written into the record (editing it first when it is browsing) when the table is
// writable. True when the record was changed.
bool ChoosePersons(db::Dataset& table, const PersonsPicker& picker);

}  // namespace bedrivo::crm
