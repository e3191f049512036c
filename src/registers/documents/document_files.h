#pragma once
// Files in the archive: the kind and media type of a file, the subject made from its name,
// storing a file into a row (content, or its web-folder address) and writing a row's
// content back to disk.
//
// Storing never loses or bends a file: the row and its content are written in one
// transaction, the server's stored length and SHA-256 are compared with what was meant to
// be stored before it commits, and a file too large for the server's packet limit is
// refused before anything is written.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::documents {

struct FileKind {
  int type = 4;  // document_type
  QString mime;  // document_mime; empty for "Dokument"
};
// From the extension (after the last ".", compared in upper case).
FileKind KindOfFile(const QString& fileName);
// A picture the archive scales and makes thumbnails of (".jpg", ".jpeg", ".png").
bool IsScalablePicture(const QString& fileName);

// The subject of a file: its name without the prefix at its start, "_" turned into blanks,
// cut at its last "."; trimmed.
QString SubjectFromFileName(const QString& fileName, const QString& prefix);

// The folder part and the name of a web-folder address ("http://h/a/b.pdf" →
// "http://h/a/", "b.pdf"). The import's look-up and the storing both use it.
struct AddressParts {
  QString folder;
  QString name;
};
AddressParts SplitAddress(const QString& address);

// The records a new row is linked to (0: none).
struct DocumentLinks {
  int projectid = 0, systemid = 0, assetid = 0, companyid = 0, productid = 0, entryid = 0, orderid = 0, offerid = 0,
      poid = 0, otherid = 0, userid = 0, jobid = 0, invoiceid = 0;
  QString persons;
  bool any() const;
};

// What a new document takes from a record that is open: the record itself and, for an
// order, offer, purchase order or deviation, its project, subproject, company and equipment
// (an order's and a deviation's persons too). table: "orders", "offer", "po" or
// "deviations". False with the reason when the record cannot be read.
bool AddRecordLinks(db::Connection& c, const QString& table, qint64 id, DocumentLinks* links, QString* error);

// The links of a file dropped now: the records whose screens are open (the current-document
// context, the product record, the deviation deviationId), an open order, offer, purchase
// order or deviation bringing its own project, company and equipment.
DocumentLinks OpenRecordLinks(db::Connection& c, int deviationId);

// The address a link document opens: "http://" put in front of one without "://".
QString LinkAddress(const QString& address);

// A thumbnail made anew for a stored picture (or PDF) row; false with the reason.
bool MakeStoredThumbnail(db::Connection& c, qint64 id, int width, QString* error);

struct StoreOptions {
  bool intoRow = true;       // content into document_data; else the web-folder address
  QString webAddress;        // !intoRow: the file's address (LocalToUrl of its path)
  QString name;              // document_name; the file's own name when empty
  QString subject;           // empty: from the name
  QString category;
  QString prefix;            // "AutoDocumentFilePrefix", cut from the subject
  QDateTime fileDate;        // document_created; the file's time when invalid
  DocumentLinks links;       // for a new row
  bool makeThumbnail = false;  // "AutoDocumentCreateTumb"
  int pictureWidth = 5000;   // wider pictures are stored scaled to this width
  int thumbnailWidth = 200;
};

struct StoredDocument {
  qint64 id = 0;
  qint64 size = 0;      // document_size: what was stored
  QByteArray sha256;    // hex, of what was stored
  bool scaled = false;  // a picture stored at a smaller width
  bool thumbnail = false;
};

// Largest content the server takes in one statement (its max_allowed_packet less room
// for the statement); 0 with *error when it cannot be read.
qint64 MaxStorableBytes(db::Connection& c, QString* error);
// "<file> er for stor til å lagres i databasen (<n> MB; største tillatte er <m> MB)."
QString TooLargeText(const QString& file, qint64 size, qint64 limit);

// Stores a file as a new row (existingId 0) or over the content of an existing row, as the
// current user. False with the reason, nothing written, when it cannot.
bool StoreFile(db::Connection& c, const QString& path, const StoreOptions& options, qint64 existingId,
               StoredDocument* out, QString* error);

// A name a row's content may be written under: the base name of document_name ("/", "\"
// and NUL cannot smuggle a folder in); "dokument" when nothing is left.
QString SafeFileName(const QString& documentName);
// A path in folder for name that does not exist yet: "name", "name (1).ext", "name (2).ext"…
QString FreeFilePath(const QString& folder, const QString& name);

// Writes a row's content into folder (never over an existing file, never executable).
// A web-folder row is copied from its local copy (fetched when missing). *written is the
// file made.
bool WriteDocumentFile(db::Connection& c, qint64 id, const QString& folder, QString* written, QString* error);

}  // namespace bedrivo::documents
