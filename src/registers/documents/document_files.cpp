/*
 * Stores files as document rows and writes them back out to disk. StoreFile either puts the
 * content in the row, bounded by the server's packet size, with JPEG and PNG pictures scaled and
 * an optional thumbnail, or records only a web-folder address. It inserts or updates in one
 * transaction and commits only after reading back the server's length and hash. OpenRecordLinks
 * gathers the ids a document is linked to from the current context and the open order, offer, PO
 * and deviation. WriteDocumentFile takes the content from the row or from the web address's local
 * copy and writes it under an unused name.
 */
#include "registers/documents/document_files.h"

#include "comm/web_folders.h"
#include "db/connection.h"
#include "foundation/app_context.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "registers/documents/document_register.h"
#include "registers/documents/thumbnails.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bedrivo::documents {

using namespace Qt::StringLiterals;

namespace {

// Sets the error when the caller passed one and returns false, so callers can write return
// Fail(...).
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Text after the last dot, in upper case: "a.tar.gz" gives "GZ", and a name without a dot gives an
// empty string.
QString Extension(const QString& fileName) {
  const int dot = fileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : fileName.mid(dot + 1).toUpper();
}

// Room for the statement around the content in one packet.
constexpr qint64 kStatementRoom = 64 * 1024;

// Ids of 0 or below go to the database as NULL.
QVariant IdOrNull(int id) { return id > 0 ? QVariant(id) : QVariant(); }

}  // namespace

// Picture types get "image/" plus the lower-case extension, so "TIF" gives "image/tif"; program
// types get "application/" the same way. Anything unlisted is kDocument with no MIME, which
// StoreFile stores as NULL.
FileKind KindOfFile(const QString& fileName) {
  const QString ext = Extension(fileName);
  const QString lower = ext.toLower();
  if (ext == u"PDF"_s) return {kMimeDocument, u"application/pdf"_s};
  if (ext == u"EML"_s) return {kMimeDocument, u"message/rfc822"_s};
  static const QStringList pictures = {u"JPG"_s, u"JPEG"_s, u"PNG"_s, u"TIF"_s,
                                       u"TIFF"_s, u"BMP"_s, u"XCF"_s, u"PSD"_s};
  if (pictures.contains(ext)) return {kPicture, u"image/"_s + lower};
  static const QStringList programs = {u"EXE"_s, u"COM"_s, u"BAT"_s, u"CMD"_s, u"VBS"_s, u"JS"_s,
                                       u"JSE"_s, u"WSF"_s, u"WSH"_s, u"MSC"_s, u"MSI"_s};
  if (programs.contains(ext)) return {kProgramFile, u"application/"_s + lower};
  return {kDocument, QString()};
}

bool IsScalablePicture(const QString& fileName) {
  const QString ext = Extension(fileName);
  return ext == u"JPG"_s || ext == u"JPEG"_s || ext == u"PNG"_s;
}

// The prefix is removed before underscores become blanks, so with prefix "scan_" the name
// "scan_meeting_notes.pdf" gives "meeting notes"; the prefix match is case-sensitive and is made
// after trimming.
QString SubjectFromFileName(const QString& fileName, const QString& prefix) {
  QString s = fileName.trimmed();
  if (!prefix.isEmpty() && s.startsWith(prefix)) s = s.mid(prefix.size());
  s.replace(u'_', u' ');
  const int dot = s.lastIndexOf(u'.');
  if (dot >= 0) s.truncate(dot);
  return s.trimmed();
}

// "a/b/file.pdf" splits into "a/b/" and "file.pdf"; without a slash the whole text is the name,
// and a trailing slash leaves the name empty, which StoreFile refuses.
AddressParts SplitAddress(const QString& address) {
  const int slash = address.lastIndexOf(u'/');
  if (slash < 0) return {QString(), address};
  return {address.left(slash + 1), address.mid(slash + 1)};
}

bool DocumentLinks::any() const {
  return projectid || systemid || assetid || companyid || productid || entryid || orderid || offerid || poid ||
         otherid || userid || jobid || invoiceid || !persons.isEmpty();
}

bool AddRecordLinks(db::Connection& c, const QString& table, qint64 id, DocumentLinks* l, QString* error) {
  // Only these four tables have a link field of their own; any other name fails before a query is
  // built, so only these names reach the query text.
  int* own = table == u"orders"_s ? &l->orderid
             : table == u"offer"_s ? &l->offerid
             : table == u"po"_s    ? &l->poid
             : table == u"deviations"_s ? &l->otherid
                                        : nullptr;
  if (!own) return Fail(error, u"Ukjent tabell for dokumentkobling: "_s + table);
  const bool persons = table == u"orders"_s || table == u"deviations"_s;
  db::Result r;
  if (!c.queryParams(u"SELECT IFNULL(projectid,0), IFNULL(systemid,0), IFNULL(companyid,0), IFNULL(assetid,0)%1 "
                     "FROM `%2` WHERE id=?"_s.arg(persons ? u", IFNULL(persons,'')"_s : QString(), table),
                     {id}, r))
    return Fail(error, c.lastError());
  if (r.rowCount() == 0) return Fail(error, u"Finner ingen post %1 i %2"_s.arg(id).arg(table));
  *own = static_cast<int>(id);
  // A linked id from the record replaces the one already in the links only when it is above 0;
  // persons likewise only when it is not blank.
  const auto take = [&r](int column, int* into) {
    if (r.value(0, column).toInt() > 0) *into = r.value(0, column).toInt();
  };
  take(0, &l->projectid);
  take(1, &l->systemid);
  take(2, &l->companyid);
  take(3, &l->assetid);
  if (persons && !r.value(0, 4).toString().trimmed().isEmpty()) l->persons = r.value(0, 4).toString().trimmed();
  return true;
}

// The current context's ids come first. Each open record then adds its own id and may replace
// project, system, company and asset, in the order order, offer, PO, deviation, so the deviation's
// values win.
DocumentLinks OpenRecordLinks(db::Connection& c, int deviationId) {
  const CurrentDocumentContext& d = App().doc;
  DocumentLinks l;
  l.projectid = d.CurrentProjectId;
  l.systemid = d.CurrentSubProjectId;
  l.assetid = d.CurrentAssetId;
  l.companyid = d.CurrentCompanyId;
  l.productid = d.CurrentProductId;
  l.entryid = d.CurrentEntryId;
  const std::pair<int, const char*> open[] = {
      {d.CurrentOrderId, "orders"}, {d.CurrentOfferId, "offer"}, {d.CurrentPOId, "po"}, {deviationId, "deviations"}};
  for (const auto& [id, table] : open) {
    QString why;
    // A record that cannot be read is logged and skipped; the links gathered so far are still
    // returned.
    if (id > 0 && !AddRecordLinks(c, QLatin1String(table), id, &l, &why)) WriteLog(u"ADVARSEL: "_s + why);
  }
  return l;
}

QString LinkAddress(const QString& address) {
  const QString a = address.trimmed();
  return a.isEmpty() || a.contains(u"://"_s) ? a : u"http://"_s + a;
}

// Only rows whose content is in the database qualify; an empty PNG from MakeThumbnail returns
// false, with whatever error it gave.
bool MakeStoredThumbnail(db::Connection& c, qint64 id, int width, QString* error) {
  db::Result r;
  if (!c.queryParams(u"SELECT document_name, document_data FROM document WHERE id=? AND dataincluded=1"_s, {id}, r))
    return Fail(error, c.lastError());
  if (r.rowCount() == 0) return Fail(error, u"Dokument %1 har ikke innholdet i databasen"_s.arg(id));
  const QByteArray png = MakeThumbnail(r.value(0, 1).toByteArray(), r.value(0, 0).toString(), width, error);
  if (png.isEmpty()) return false;
  if (!c.execParams(u"UPDATE document SET document_tumb_data=? WHERE id=?"_s, {png, id}))
    return Fail(error, c.lastError());
  return true;
}

// Returns 0 after a failed read; otherwise the packet limit less 64 KiB, at least 1: a 16 MiB
// packet gives 16 777 216 − 65 536 = 16 711 680 bytes.
qint64 MaxStorableBytes(db::Connection& c, QString* error) {
  db::Result r;
  if (!c.query(u"SELECT @@max_allowed_packet"_s, r) || r.rowCount() == 0) {
    Fail(error, u"Kan ikke lese databasens pakkegrense: "_s + c.lastError());
    return 0;
  }
  return std::max<qint64>(r.value(0, 0).toLongLong() - kStatementRoom, 1);
}

QString TooLargeText(const QString& file, qint64 size, qint64 limit) {
  // Megabytes of 1 048 576 bytes with one decimal: 5 242 880 bytes shows as 5.0.
  const auto mb = [](qint64 n) { return QString::number(static_cast<double>(n) / (1024.0 * 1024.0), 'f', 1); };
  return u"%1 er for stor til å lagres i databasen (%2 MB; største tillatte er %3 MB)."_s.arg(file, mb(size), mb(limit));
}

// o.intoRow chooses between content in the row and a web-folder reference; existingId 0 inserts a
// new row and any other id updates that row. out is filled only on success.
bool StoreFile(db::Connection& c, const QString& path, const StoreOptions& o, qint64 existingId, StoredDocument* out,
               QString* error) {
  const QFileInfo fi(path);
  if (!fi.isFile()) return Fail(error, u"Finner ikke filen "_s + path);
  QString name = (o.name.isEmpty() ? fi.fileName() : o.name).trimmed();
  QString folder;
  QByteArray content, thumbnail;
  QString sha;
  bool scaled = false;
  qint64 size = fi.size();
  if (o.intoRow) {
    const qint64 limit = MaxStorableBytes(c, error);
    // 0 means MaxStorableBytes failed and has already set the error.
    if (limit <= 0) return false;
    // The size is checked before the file is read, and the read itself is bounded by the same
    // limit.
    if (fi.size() > limit) return Fail(error, TooLargeText(path, fi.size(), limit));
    if (!ReadFileLimited(path, limit, &content, error)) return false;
    if (content.isNull()) content = QByteArray("", 0);  // an empty file is empty content, not none
    QString why;
    // Scaling may replace the content; size and hash below are taken afterwards, so they describe
    // the bytes that are stored.
    if (IsScalablePicture(name)) {
      content = ScalePicture(content, name, o.pictureWidth, &scaled, &why);
      if (!why.isEmpty()) WriteLog(u"ADVARSEL: "_s + why);
    }
    // The thumbnail is made from the content as it will be stored, scaled or not.
    if (o.makeThumbnail && CanMakeThumbnail(name)) {
      thumbnail = MakeThumbnail(content, name, o.thumbnailWidth, &why);
      if (thumbnail.isEmpty()) WriteLog(u"ADVARSEL: Ingen miniatyrbilde av "_s + path + u": "_s + why);
    }
    size = content.size();
    sha = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
  } else {
    // Without the row, name and folder come from o.webAddress; the local file is used only for the
    // thumbnail and the date.
    const AddressParts parts = SplitAddress(o.webAddress);
    if (parts.name.trimmed().isEmpty()) return Fail(error, u"Ingen web-adresse for "_s + path);
    folder = parts.folder;
    name = parts.name.trimmed();
    if (o.makeThumbnail && CanMakeThumbnail(name)) {
      // A web-folder picture's thumbnail is a file beside it, in "tumbnails".
      QByteArray data;
      QString why;
      // The thumbnail keeps the picture's file name inside "tumbnails" next to the local file; any
      // failure there is only logged.
      const QString dir = fi.absolutePath() + u"/tumbnails"_s;
      if (ReadFileLimited(path, kMaxImportFile, &data, &why)) {
        const QByteArray png = MakeThumbnail(data, name, o.thumbnailWidth, &why);
        QFile f(dir + u"/"_s + fi.fileName());
        if (png.isEmpty() || !QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly) || f.write(png) != png.size())
          WriteLog(u"ADVARSEL: Ingen miniatyrbilde av "_s + path + u": "_s + (why.isEmpty() ? f.errorString() : why));
      }
    }
  }
  // Reachable when o.name is only blanks, since it then wins over the file name and trims to
  // empty.
  if (name.isEmpty()) return Fail(error, u"Filen har ikke noe navn: "_s + path);
  const FileKind kind = KindOfFile(name);
  const int type = o.intoRow && !thumbnail.isEmpty() && IsScalablePicture(name) ? kPicture : kind.type;
  const QString subject = o.subject.trimmed().isEmpty() ? SubjectFromFileName(name, o.prefix) : o.subject.trimmed();
  // Without a given date the file's modification time is used; milliseconds are dropped, so
  // 12:00:00.750 becomes 12:00:00.
  QDateTime date = o.fileDate.isValid() ? o.fileDate : fi.lastModified();
  date = date.addMSecs(-date.time().msec());
  const QVariant data = o.intoRow ? QVariant(content) : QVariant();
  const QVariant thumb = thumbnail.isEmpty() ? QVariant() : QVariant(thumbnail);
  const QVariant mime = kind.mime.isEmpty() ? QVariant() : QVariant(kind.mime);

  // Every return before tx.commit leaves the transaction uncommitted.
  db::TransactionGuard tx(c);
  if (!tx.ok()) return Fail(error, c.lastError());
  qint64 id = existingId;
  if (existingId == 0) {
    const CurrentUserValues& u = App().user;
    const DocumentLinks& l = o.links;
    // created is today's date as dd.MM.yyyy text; rwx_all and object_tag are fixed at 0 in the
    // statement, and the parameters below follow the column order.
    const QString sql =
        u"INSERT INTO document (user, usergroup, rwx_all, created, document_created, subject, category, "
        "document_name, document_path, document_type, document_mime, document_size, dataincluded, object_tag, "
        "document_data, document_tumb_data, document_sha256, projectid, systemid, assetid, companyid, productid, "
        "entryid, orderid, offerid, poid, otherid, userid, jobid, invoiceid, persons) VALUES "
        "(?,?,0,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s;
    const QVariantList params = {u.CurrentUserId,
                                 u.CurrentGroupId,
                                 QDate::currentDate().toString(u"dd.MM.yyyy"_s),
                                 date,
                                 subject,
                                 o.category.trimmed(),
                                 name,
                                 folder,
                                 type,
                                 mime,
                                 size,
                                 o.intoRow ? 1 : 0,
                                 data,
                                 thumb,
                                 o.intoRow ? QVariant(sha) : QVariant(),
                                 IdOrNull(l.projectid),
                                 IdOrNull(l.systemid),
                                 IdOrNull(l.assetid),
                                 IdOrNull(l.companyid),
                                 IdOrNull(l.productid),
                                 IdOrNull(l.entryid),
                                 IdOrNull(l.orderid),
                                 IdOrNull(l.offerid),
                                 IdOrNull(l.poid),
                                 IdOrNull(l.otherid),
                                 IdOrNull(l.userid),
                                 IdOrNull(l.jobid),
                                 IdOrNull(l.invoiceid),
                                 l.persons.isEmpty() ? QVariant() : QVariant(l.persons)};
    if (!c.execParams(sql, params)) return Fail(error, u"Kan ikke lagre dokumentet: "_s + c.lastError());
    // An id of 0 or below from the server counts as a failure.
    id = static_cast<qint64>(c.lastInsertId());
    if (id <= 0) return Fail(error, u"Databasen ga ikke dokumentet noe ID"_s);
  } else {
    // An update replaces content, name, path, type and hash but keeps owner, category and links,
    // and keeps the subject unless it is empty.
    const QString sql =
        u"UPDATE document SET document_created=?, document_name=?, document_path=?, document_type=?, "
        "document_mime=?, document_size=?, dataincluded=?, object_tag=0, document_data=?, document_tumb_data=?, "
        "document_sha256=?, subject=IF(subject IS NULL OR subject='', ?, subject), updated=NOW() WHERE id=?"_s;
    if (!c.execParams(sql, {date, name, folder, type, mime, size, o.intoRow ? 1 : 0, data, thumb,
                            o.intoRow ? QVariant(sha) : QVariant(), subject, existingId}))
      return Fail(error, u"Kan ikke oppdatere dokumentet: "_s + c.lastError());
  }
  // What the server holds is checked before it counts as stored.
  db::Result r;
  if (!c.queryParams(u"SELECT LENGTH(document_data), SHA2(document_data, 256) FROM document WHERE id=?"_s, {id}, r) ||
      r.rowCount() != 1)
    return Fail(error, u"Kan ikke lese tilbake dokument %1: %2"_s.arg(id).arg(c.lastError()));
  // Only row content is compared: the length and SHA-256 the server reports must equal what was
  // sent. In web mode the read-back row only has to exist.
  if (o.intoRow && (r.value(0, 0).toLongLong() != size || r.value(0, 1).toString() != sha))
    return Fail(error, u"Dokument %1 ble ikke lagret likt med filen %2 (%3 av %4 byte); ingenting er endret"_s.arg(id)
                           .arg(path)
                           .arg(r.value(0, 0).toLongLong())
                           .arg(size));
  // The commit comes only after that comparison, so a mismatch leaves nothing changed.
  if (!tx.commit()) return Fail(error, u"Kan ikke lagre dokumentet: "_s + c.lastError());
  if (out) *out = {id, size, sha.toLatin1(), scaled, !thumbnail.isEmpty()};
  return true;
}

// NUL characters become "_" and any folder part up to the last slash or backslash is dropped, so
// "../x/report.pdf" gives "report.pdf"; an empty name, "." or ".." becomes "dokument".
QString SafeFileName(const QString& documentName) {
  QString name = documentName;
  name.replace(QChar(0), u'_');
  const int cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  name = name.mid(cut + 1).trimmed();
  if (name.isEmpty() || name == u"."_s || name == u".."_s) return u"dokument"_s;
  return name;
}

// Numbers the name until a free one is found: when "report.pdf" is taken it tries "report
// (1).pdf", then "report (2).pdf". A name whose only dot is its first character gets the number at
// its end, as in ".env (1)".
QString FreeFilePath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  QString candidate = dir.filePath(name);
  if (!QFileInfo::exists(candidate)) return candidate;
  const int dot = name.lastIndexOf(u'.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  for (int n = 1;; ++n) {
    candidate = dir.filePath(u"%1 (%2)%3"_s.arg(stem).arg(n).arg(ext));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// Content comes from the row when dataincluded is 1. Otherwise it comes from the local copy of
// document_path plus document_name, as found by comm::UrlToLocal, read up to 64 times
// kMaxImportFile.
bool WriteDocumentFile(db::Connection& c, qint64 id, const QString& folder, QString* written, QString* error) {
  db::Result r;
  if (!c.queryParams(u"SELECT document_name, dataincluded, document_data, document_path FROM document WHERE id=?"_s,
                     {id}, r))
    return Fail(error, c.lastError());
  if (r.rowCount() == 0) return Fail(error, u"Finner ingen dokument med ID %1"_s.arg(id));
  if (!QDir().mkpath(folder)) return Fail(error, u"Kan ikke lage mappen "_s + folder);
  const QString name = SafeFileName(r.value(0, 0).toString());
  QByteArray data;
  if (r.value(0, 1).toInt() == 1) {
    data = r.value(0, 2).toByteArray();
  } else {
    const QString address = r.value(0, 3).toString() + r.value(0, 0).toString();
    if (r.value(0, 3).toString().isEmpty()) return Fail(error, u"Dokument %1 har ikke noe innhold å lagre"_s.arg(id));
    const std::optional<QString> local = comm::UrlToLocal(address, false);
    if (!local || !QFileInfo(*local).isFile())
      return Fail(error, u"Finner ikke den lokale kopien av "_s + address);
    if (!ReadFileLimited(*local, kMaxImportFile * 64, &data, error)) return false;
  }
  QString target;
  QFile f;
  // NewOnly: a file that appears meanwhile is not written over either.
  for (int attempt = 0; attempt < 5; ++attempt) {
    target = FreeFilePath(folder, name);
    f.setFileName(target);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
  }
  if (!f.isOpen()) return Fail(error, u"Kan ikke skrive %1: %2"_s.arg(target, f.errorString()));
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // A short write or a failed flush closes and removes the file, so no partial copy is left
  // behind.
  if (f.write(data) != data.size() || !f.flush()) {
    const QString why = f.errorString();
    f.close();
    f.remove();
    WriteLog(u"DOCEXPORT: Feil under lagring av "_s + target);
    return Fail(error, u"Kan ikke skrive %1: %2"_s.arg(target, why));
  }
  f.close();
  if (written) *written = target;
  return true;
}

}  // namespace bedrivo::documents
