#pragma once
// The import of the previous generation's export files (one text file per register, every
// field in single quotes, fields separated by "','", a header line first) into the
// registers. Each file goes into its table through the register's own dataset and record
// rules (new-record and before-save), in one transaction: the table is emptied after the
// file opened and its header was read, the rows go in as multi-row INSERTs, and a failure
// or a cancel leaves the table as it was. A row that cannot be read or that the rules or
// the server refuse is counted and logged with its line number; the rest goes in.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::b4import {

// The files, in the order "Importér Alt" runs them (lines and products last).
enum class B4Kind {
  Staff,
  Contacts,
  Companies,
  Accounts,
  Equipment,
  Projects,
  Subprojects,
  Entries,
  PurchaseOrders,
  Orders,
  Offers,
  Invoices,
  TimeRegistrations,
  PurchaseLines,
  InvoiceLines,
  OfferLines,
  OrderLines,
  Products,
};

// Every kind, in the order above.
QList<B4Kind> AllB4Kinds();
// "ansatt_.csv", "kontakt_.csv", ..., "iv99_.csv", "varer_.csv".
QString B4FileName(B4Kind kind);
// The table the kind fills ("users", "contact", ..., "items"; products: the stock table in use).
QString B4TableName(db::DatabaseModule& dm, B4Kind kind);
// The register's name as the confirmation names it ("Ansatte", "Kontakter", ...).
QString B4Caption(B4Kind kind);
// The kind of a file name (case-insensitive); false when it is none of the export's.
bool B4KindOfFile(const QString& fileName, B4Kind* kind);

// One line split into its fields: the quotes around the line are taken off, the fields
// are separated by "','" and lose their trailing blanks. Fields past the end of a short
// line are empty (Field below).
QStringList SplitB4Line(const QString& line);
// Field n (1-based) of a split line; empty past its end.
QString B4Field(const QStringList& fields, int n);

// One line as its table's columns. `error` set: the row is refused for that reason.
// `contactName`: a contact to find by name, or make, before the row is saved (companies:
// the contact person of field 6 with `contactValues`, the company's `defaultcontact`;
// documents: the customer's or supplier's contact of field 7, `external_contact`).
struct B4Row {
  QList<QPair<QString, QVariant>> values;
  QString error;
  QString contactName;
  QList<QPair<QString, QVariant>> contactValues;
  bool contactAlwaysNew = false;  // companies: made even when one of the name exists
  qint64 documentId = 0;          // lines: the document the line belongs to
};

// Ids by name or number, asked once per text during a run (the registers' own look-ups).
class B4Lookups {
 public:
  explicit B4Lookups(db::DatabaseModule& dm) : dm_(dm) {}
  int userId(const QString& text);
  int contactId(const QString& name);
  int projectId(const QString& number);
  int subProjectId(const QString& number);
  int assetId(const QString& number);
  // A contact made by this run.
  void addContact(const QString& name, int id) { contacts_.insert(name, id); }
  // Forgets what was looked up (the tables changed).
  void clear();

 private:
  db::DatabaseModule& dm_;
  QHash<QString, int> users_, contacts_, projects_, subProjects_, assets_;
};

struct B4Options {
  // Products: text in front of and behind every product code (empty: none).
  QString productPrefix;
  QString productSuffix;
  // Products: the stock table is emptied first ("Tøm produktlisten").
  bool emptyProducts = false;
  // Lines: `items` is emptied first ("Importér Alt" does it before the first line file).
  bool emptyItems = false;
};

// The columns one line gives. Pure reading apart from the look-ups.
B4Row MapB4Line(B4Kind kind, const QStringList& fields, B4Lookups& lookups, const B4Options& options = {});

// Progress of one file: bytes read of its size, lines read, rows refused. Return false
// to cancel (the file's table is left as it was).
using B4Progress = std::function<bool(B4Kind kind, qint64 done, qint64 total, int lines, int rejected)>;

struct B4FileResult {
  B4Kind kind = B4Kind::Staff;
  QString file;
  bool ok = false;         // committed
  bool cancelled = false;
  int lines = 0;           // data lines read (the header and blank lines not counted)
  int imported = 0;
  int rejected = 0;
  QStringList rejections;  // "linje n: reason", the first 1000
  QString error;           // why nothing of the file was kept
};

// Imports one file into its table. A missing file, an empty one (no header) or a failure
// keeps the table as it was.
B4FileResult ImportB4File(db::DatabaseModule& dm, B4Kind kind, const QString& path, const B4Options& options = {},
                          const B4Progress& progress = {});

// Several files of one folder, in the order given; the document totals of every document
// table whose lines were imported are summed after the last of them, "I ordre" recounted
// after order lines and products. Stops at the first file that failed or was cancelled.
struct B4RunResult {
  QList<B4FileResult> files;
  bool ok = false;
  bool cancelled = false;
  QString error;
};
B4RunResult ImportB4Folder(db::DatabaseModule& dm, const QString& folder, const QList<B4Kind>& kinds,
                           const B4Options& options = {}, const B4Progress& progress = {});

// The kinds of "Importér Alt" whose files are in the folder.
QList<B4Kind> B4KindsInFolder(const QString& folder);

// The summary: a line per file ("ansatt_.csv: 12 linjer, 12 importert, 0 avvist") and the
// totals.
QString B4Summary(const B4RunResult& run);

// The confirmation text of a run: the tables that will be emptied and filled, and a
// warning when the staff file is in the run but does not hold the operator's initials
// (the operator's own staff row goes with the old one).
QString B4Confirmation(db::DatabaseModule& dm, const QString& folder, const QList<B4Kind>& kinds,
                       const B4Options& options = {});
// Whether the staff file of the folder has a line with these initials.
bool B4StaffFileHasInitials(const QString& folder, const QString& initials);

}  // namespace bedrivo::b4import
