/*
 * Implements the case-insensitive Row with its text and number conversions, and the in-memory
 * source that serves fixture documents, lines and companies from hashes. Documents and lines are
 * keyed by kind and document id, companies by their id. ReadLines hands back a copy of the stored
 * lines, sorted by the requested columns.
 */
#include "print/document_source.h"

#include <QDateTime>
#include <algorithm>

namespace bedrivo::print {

// Returns the name unchanged when it has no upper-case character, so only mixed-case names are
// rebuilt: "Price" becomes "price".
QString Row::Key(const QString& column) {
  for (const QChar c : column)
    if (c.isUpper()) return column.toLower();
  return column;
}

Row::Row(std::initializer_list<std::pair<QString, QVariant>> values) {
  for (const auto& v : values) Set(v.first, v.second);
}

// An absent column reads as a null QVariant, so it gives an empty string like a stored NULL.
// Date-times print their date only; doubles keep up to 15 significant digits, so 12.5 prints
// "12.5".
QString Row::Text(const QString& column) const {
  const QVariant v = Value(column);
  if (v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
      return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}

// Text accepts a decimal comma: " 12,5 " is trimmed, becomes "12.5" and gives 12.5. Text that does
// not parse gives 0.
double Row::Number(const QString& column) const {
  const QVariant v = Value(column);
  if (v.typeId() == QMetaType::QString) {
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
  }
  return v.toDouble();
}

// Text is trimmed but has no comma handling, so "12,5" fails to parse and gives 0.
qlonglong Row::Integer(const QString& column) const {
  const QVariant v = Value(column);
  if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toLongLong();
  return v.toLongLong();
}

void MemoryDocumentSource::AddDocument(DocumentKind kind, const Row& row) {
  // The key is the kind plus the row's own id column, narrowed to int. A second row with the same
  // kind and id replaces the first.
  documents_.insert({static_cast<int>(kind), static_cast<int>(row.Integer(QStringLiteral("id")))}, row);
}

void MemoryDocumentSource::AddLine(DocumentKind kind, int documentId, const Row& line) {
  // Lines keep the order they were added, which is the order ReadLines returns when no ordering is
  // asked for.
  lines_[{static_cast<int>(kind), documentId}].append(line);
}

void MemoryDocumentSource::AddCompany(const Row& row) {
  companies_.insert(static_cast<int>(row.Integer(QStringLiteral("id"))), row);
}

bool MemoryDocumentSource::ReadDocument(DocumentKind kind, int id, Row* document, QString* error) {
  const auto it = documents_.constFind({static_cast<int>(kind), id});
  if (it == documents_.constEnd()) {
    if (error) *error = QStringLiteral("Finner ikke dokumentet ") + QString::number(id);
    return false;
  }
  *document = it.value();
  return true;
}

// Returns true even for an unknown document, which yields an empty list.
bool MemoryDocumentSource::ReadLines(DocumentKind kind, int id, const QStringList& orderBy, QList<Row>* lines,
                                     QString*) {
  *lines = lines_.value({static_cast<int>(kind), id});
  if (orderBy.isEmpty()) return true;
  // As the database orders text columns: case-insensitively.
  std::stable_sort(lines->begin(), lines->end(), [&](const Row& a, const Row& b) {
    for (const QString& c : orderBy) {
      const QVariant va = a.Value(c), vb = b.Value(c);
      int cmp = 0;
      // If either side is a string, both are compared as text, case-insensitively, so "abc" sorts
      // before "B". Other values use QVariant::compare, and an unordered result counts as equal.
      if (va.typeId() == QMetaType::QString || vb.typeId() == QMetaType::QString)
        cmp = QString::compare(va.toString(), vb.toString(), Qt::CaseInsensitive);
      else
        cmp = QVariant::compare(va, vb) == QPartialOrdering::Less ? -1 : (QVariant::compare(va, vb) == QPartialOrdering::Greater ? 1 : 0);
      if (cmp != 0) return cmp < 0;
    }
    // When every column ties, rows fall back to ascending id.
    return a.Integer(QStringLiteral("id")) < b.Integer(QStringLiteral("id"));
  });
  return true;
}

// Unlike ReadDocument, a missing company gives no error text.
bool MemoryDocumentSource::ReadCompany(int id, Row* company) {
  const auto it = companies_.constFind(id);
  if (it == companies_.constEnd()) return false;
  *company = it.value();
  return true;
}

}  // namespace bedrivo::print
