/*
 * Counts, with one query per kind, the rows of other tables whose column equals a value. It then
 * words the counts that are not zero into a Norwegian list for a delete refusal.
 */
#include "db/reference_counts.h"

#include "db/connection.h"
#include "db/sql_literals.h"

namespace bedrivo::db {

bool CountReferences(Connection& c, const QList<Reference>& kinds, const QVariant& value,
                     QList<ReferenceCount>* found, QString* error) {
  found->clear();
  for (const Reference& k : kinds) {
    Result r;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdent(QString::fromLatin1(k.table)) +
                        QStringLiteral(" WHERE ") + SqlIdent(QString::fromLatin1(k.column)) + QStringLiteral("=?");
    if (!c.queryParams(sql, {value}, r)) {
      if (error) *error = c.lastError();
      return false;
    }
    // An empty result counts as zero. Only kinds with rows are kept, and the singular word is used
    // for exactly one.
    const int n = r.rowCount() ? r.value(0, 0).toInt() : 0;
    if (n > 0) found->append({n, QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? k.one : k.several)});
  }
  return true;
}

QString JoinReferenceCounts(const QList<ReferenceCount>& found) {
  QString text;
  for (int i = 0; i < found.size(); ++i) {
    // With three counts, i=1 adds ", " and i=2 adds " og "; a single count gets no joint.
    if (i > 0) text += i == found.size() - 1 ? QStringLiteral(" og ") : QStringLiteral(", ");
    text += found[i].words;
  }
  return text;
}

}  // namespace bedrivo::db
