/*
 * Carries out a list screen's filter, sort, go-to and save steps on a db::Dataset, driven by its
 * RegisterDescription. SearchCondition and AllCondition give the conditions. ApplyFilterChoice
 * sends a band choice to one of them or to a status filter. ChoiceOfFilter and FilterNote work
 * back from a table's filter to the choice and text to show. Column names that reach ORDER BY or
 * LIKE are checked first.
 */
#include "shell/list_operations.h"

#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/settings_store.h"

namespace bedrivo::shell {

namespace {

// "column" or "table.column", nothing else: these names go into ORDER BY and WHERE as they are.
bool IsColumnName(const QString& name) {
  // More than one dot gives three or more parts, which are refused at once. "orders.id" gives two
  // parts, and each must pass db::IsSqlIdent.
  const QStringList parts = name.split(QLatin1Char('.'));
  if (parts.size() > 2) return false;
  for (const QString& p : parts)
    if (!db::IsSqlIdent(p)) return false;
  return true;
}

}  // namespace

QStringList FilterChoices(const RegisterDescription& d) {
  QStringList items{QStringLiteral("Alle"), QStringLiteral("Filter ...")};
  for (const StatusFilter& f : d.statusFilters) items << f.choice;
  return items;
}

QString RecordWindowTitle(const RegisterDescription& d, qint64 id) {
  return d.recordTitle + QStringLiteral(" [") + QString::number(id) + QLatin1Char(']');
}

QString RememberedSearchText(const RegisterDescription& d) {
  if (d.searchKey.isEmpty()) return QString();
  return ReadSectionString(QString::fromLatin1(kStandardSection), d.searchKey);
}

QString SearchCondition(const RegisterDescription& d, const QString& text) {
  return d.searchCondition ? d.searchCondition(text) : db::ContainsFilter(d.searchColumns, text);
}

QString AllCondition(const RegisterDescription& d) { return d.allCondition ? d.allCondition() : QString(); }

bool ApplyFreeTextFilter(db::Dataset& table, const RegisterDescription& d, const QString& text) {
  // An empty text, or a register without search columns, leaves the table's filter untouched and
  // stores nothing, even when the register has its own searchCondition.
  if (text.isEmpty() || d.searchColumns.isEmpty()) return true;
  if (!table.setFilter(SearchCondition(d, text))) return false;
  // The text is stored only after the table accepted the filter, so a text the table refused is
  // not remembered.
  if (!d.searchKey.isEmpty()) WriteSectionString(QString::fromLatin1(kStandardSection), d.searchKey, text);
  return true;
}

bool ApplyFilterChoice(db::Dataset& table, const RegisterDescription& d, int choice, const QString& searchText) {
  if (choice == kChoiceAll) return table.setFilter(AllCondition(d));
  if (choice == kChoiceFreeText) return ApplyFreeTextFilter(table, d, searchText);
  // Status choices start at 2, so choice 4 picks statusFilters[2]. A choice below 0 or past the
  // list gives false and leaves the filter as it was.
  const int i = choice - kFirstStatusChoice;
  if (i < 0 || i >= d.statusFilters.size()) return false;
  return table.setFilter(d.statusFilters[i].filter());
}

int ChoiceOfFilter(const RegisterDescription& d, const QString& filter) {
  // A filter of only whitespace counts as none. A filter that matches no status filter is reported
  // as free text, even one set from elsewhere.
  if (filter.trimmed().isEmpty() || filter == AllCondition(d)) return kChoiceAll;
  for (int i = 0; i < d.statusFilters.size(); ++i)
    if (d.statusFilters[i].filter() == filter) return kFirstStatusChoice + i;
  return kChoiceFreeText;
}

QString FilterNote(const RegisterDescription& d, const QString& filter, const QStringList& typedTexts, bool bandShown,
                   int shownChoice) {
  const QString f = filter.trimmed();
  if (f.isEmpty() || filter == AllCondition(d)) return QString();
  const auto note = [](const QString& what) { return QStringLiteral("Filter: «") + what + QStringLiteral("»"); };
  // A valid status choice from the band is trusted, so a filter made by made() still names its
  // choice even if made() would now give other text. Otherwise the choice is worked out from the
  // trimmed filter.
  const int choice = shownChoice >= kFirstStatusChoice && shownChoice - kFirstStatusChoice < d.statusFilters.size()
                         ? shownChoice
                         : ChoiceOfFilter(d, f);
  // While the band is shown, it already displays the status text, so the note stays empty.
  if (choice >= kFirstStatusChoice) return bandShown ? QString() : note(d.statusFilters[choice - kFirstStatusChoice].choice);
  if (!d.searchColumns.isEmpty())
    for (const QString& t : typedTexts)
      if (!t.isEmpty() && SearchCondition(d, t).trimmed() == f) return note(t);
  return note(f);
}

bool SortByColumn(db::Dataset& table, const GridColumn& column, bool descending) {
  const QString by = column.orderBy();
  // A sortSql expression is used as written. Only a plain field or sortField name has to pass the
  // column-name check.
  if (column.sortSql.isEmpty() && !IsColumnName(by)) return false;
  // The id is read before the reorder so the cursor can be put back on that row afterwards. Id 0
  // means no row, and a failed locate does not make the sort fail.
  const qint64 id = table.currentId();
  if (!table.setOrder(descending ? by + QStringLiteral(" DESC") : by)) return false;
  if (id != 0) table.locate(id);
  return true;
}

bool GoToText(db::Dataset& table, const QString& field, const QString& text) {
  if (text.isEmpty() || !IsColumnName(field)) return false;
  // An empty text or a bad field name gives false without touching the table. The text goes in
  // only through db::SqlLikePrefix.
  return table.locateWhere(field + QStringLiteral(" LIKE ") + db::SqlLikePrefix(text));
}

bool SaveBeforeMove(db::Dataset& table, QString* error) {
  // Clearing first means a caller reusing one string sees no old reason after a successful or
  // empty save.
  if (error) error->clear();
  if (!table.isEditing()) return true;
  if (table.post()) return true;
  if (error) *error = table.lastError();
  return false;
}

}  // namespace bedrivo::shell
