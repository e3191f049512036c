#pragma once
// Many new rows of one table written together: rows with the same columns go into one
// multi-row INSERT instead of a statement (and a read-back) each, which for an import of
// thousands of rows is most of its time. A statement the server refuses is written again
// row by row, so that only the rows at fault are refused, each with the server's reason as
// a save of its own would give it. The caller runs it inside its transaction and reads its
// lists again at the end; the ids of the new rows are not known here.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace bedrivo::db {

class Connection;
class Dataset;

class BatchInsert {
 public:
  // Rows per statement at most (and rows held before add() writes them).
  static constexpr int kRowsPerStatement = 500;

  // Called for each row the server refused, with the tag it was added with.
  using Refused = std::function<void(int tag, const QString& why)>;

  BatchInsert(Connection& c, const QString& table, Refused refused);

  // Adds a row (plain column names of the table). Writes what is held once it is a
  // statement's worth; false as flush().
  bool add(const QStringList& columns, const QVariantList& values, int tag);
  // The row a dataset is inserting, as its save would write it (its before-save rules
  // run); the dataset's row is cancelled. False with *why when a rule refused it (why
  // empty then: the rule has told) or the dataset cannot give it; false as flush() when
  // writing failed.
  bool addFromDataset(Dataset& d, int tag, QString* why);
  // Writes every row held. False with error() when a statement failed for a reason that
  // is not a row's own (the connection, the transaction ended by a conflict): the caller's
  // transaction must roll back.
  bool flush();

  // Rows written so far.
  int written() const { return written_; }
  const QString& error() const { return error_; }

 private:
  struct Group {
    QStringList columns;
    QList<QPair<int, QString>> rows;  // tag, "(v1,v2,...)"
  };
  bool writeGroup(const Group& g);
  bool rowsAtFault() const;

  Connection& c_;
  QString table_;
  Refused refused_;
  QList<Group> groups_;
  QHash<QString, int> groupOf_;
  int held_ = 0;
  int written_ = 0;
  QString error_;
};

}  // namespace bedrivo::db
