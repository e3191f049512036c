#pragma once
// Rows of other tables that point to a record, counted for the delete rules: a record that
// documents or postings refer to is not deleted from under them.
#include <QList>
#include <QString>
#include <QVariant>

namespace bedrivo::db {

class Connection;

// One kind of referring row: table and column (plain names, checked), and the word for
// one and for several ("ordre"/"ordre", "faktura"/"fakturaer").
struct Reference {
  const char* table;
  const char* column;
  const char* one;
  const char* several;
};

struct ReferenceCount {
  int count = 0;
  QString words;  // "3 ordre", "1 faktura"
};

// The kinds that have rows whose column equals `value` (kinds without rows left out), in
// the order given. False with the server's text when a count fails.
bool CountReferences(Connection& c, const QList<Reference>& kinds, const QVariant& value,
                     QList<ReferenceCount>* found, QString* error);

// "3 ordre", "3 ordre og 1 faktura", "3 ordre, 1 faktura og 2 posteringer".
QString JoinReferenceCounts(const QList<ReferenceCount>& found);

}  // namespace bedrivo::db
