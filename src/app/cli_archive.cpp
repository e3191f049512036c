// bedrivo-cli documents: files into the archive linked to a record, a document written back
// to a folder, and one pass of the automatic import, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/documents/document_files.h"
#include "registers/documents/document_import.h"

#include <QFileInfo>
#include <QThread>

namespace bedrivo::cli {
namespace {

using namespace Qt::StringLiterals;

// A record named by number (or id) on the command line: its id, or 0 with the message shown.
struct LinkOption {
  const char* option;
  const char* table;
  const char* column;  // the number column; empty: the value is the id
  const char* what;    // "ordre"
};
// ReadLinks walks this table in its own order, not the order the options were given. Only the
// orders, offer, po and deviations rows go through AddRecordLinks; each other row fills exactly
// one field of the links. Company, contact and deviation take the id itself.
constexpr LinkOption kLinkOptions[] = {
    {"--company", "company", "", "firma"},          {"--contact", "contact", "", "kontakt"},
    {"--order", "orders", "ordernumber", "ordre"},  {"--offer", "offer", "ordernumber", "tilbud"},
    {"--po", "po", "ordernumber", "innkjøp"},       {"--invoice", "invoice", "ordernumber", "faktura"},
    {"--project", "project", "projectnumber", "prosjekt"}, {"--subproject", "subproject", "systemnumber", "system"},
    {"--product", "product", "productcode", "produkt"},    {"--asset", "asset", "assetnumber", "utstyr"},
    {"--deviation", "deviations", "", "avvik"},
};

// With no number column, the text must parse as a positive integer and exactly one row must have
// that id. For example, "--company 12" gives 12 when company row 12 exists, while "--company abc"
// prints the message and gives 0. Otherwise the trimmed text is looked up in the number column,
// and 0 means not found.
int FindLinked(db::Connection& c, const LinkOption& o, const QString& text) {
  if (QLatin1String(o.column).isEmpty()) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    db::Result r;
    // The table name comes from the constant table and is put in backticks, while the id is bound
    // as a parameter.
    if (ok && id > 0 && c.queryParams(u"SELECT id FROM `%1` WHERE id=?"_s.arg(QLatin1String(o.table)), {id}, r) &&
        r.rowCount() == 1)
      return id;
    Err(u"Finner ingen %1 med ID %2"_s.arg(QString::fromUtf8(o.what), text));
    return 0;
  }
  // For example, "--order 1001" looks for the orders row whose ordernumber is "1001".
  const int id = db::FindIdByNumber(c, QLatin1String(o.table), QLatin1String(o.column), text.trimmed());
  if (id == 0) Err(u"Finner ingen %1 med nummer %2"_s.arg(QString::fromUtf8(o.what), text));
  return id;
}

// Options that are not given are skipped. The first record that is not found, or whose links
// cannot be added, stops the loop with false, and the caller then ends with kFailed.
bool ReadLinks(const Args& a, db::Connection& c, documents::DocumentLinks* l) {
  for (const LinkOption& o : kLinkOptions) {
    const QString option = QLatin1String(o.option);
    if (!a.has(option)) continue;
    const int id = FindLinked(c, o, a.value(option));
    if (id == 0) return false;
    const QString table = QLatin1String(o.table);
    QString why;
    // These four records pass through AddRecordLinks, which may set more than one link field. The
    // help text says an order, offer, purchase or deviation also brings its project and company.
    if (table == u"orders"_s || table == u"offer"_s || table == u"po"_s || table == u"deviations"_s) {
      if (!documents::AddRecordLinks(c, table, id, l, &why)) {
        Err(why);
        return false;
      }
      continue;
    }
    // Only the tables listed in kLinkOptions reach this point, so after the six named ones the
    // last branch can only be asset. Contact is stored in userid.
    int* into = table == u"company"_s      ? &l->companyid
                : table == u"contact"_s    ? &l->userid
                : table == u"invoice"_s    ? &l->invoiceid
                : table == u"project"_s    ? &l->projectid
                : table == u"subproject"_s ? &l->systemid
                : table == u"product"_s    ? &l->productid
                                           : &l->assetid;
    *into = id;
  }
  return true;
}

// positional[2] is the file, after "documents" and "add". The steps run in order: login, write
// right on document, file check, links, store, and any failure ends with kFailed.
int AddDocument(const Args& a) {
  const QString path = a.positional.value(2);
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"document"_s}, QLatin1Char('W'), u"dokumentarkivet"_s)) return kFailed;
  if (!QFileInfo(path).isFile()) {
    Err(u"Finner ikke filen "_s + path);
    return kFailed;
  }
  documents::StoreOptions o;
  if (!ReadLinks(a, dm.connection(), &o.links)) return kFailed;
  const documents::ImportSettings s = documents::ReadImportSettings();
  o.category = a.value(u"--category"_s).trimmed();
  o.subject = a.value(u"--subject"_s);
  // A thumbnail is made when either the import settings or --thumbnail ask for one, so the option
  // can only add thumbnails and never turn them off.
  o.makeThumbnail = s.createThumbnails || a.has(u"--thumbnail"_s);
  o.pictureWidth = s.effectivePictureWidth();
  o.thumbnailWidth = s.effectiveThumbnailWidth();
  documents::StoredDocument d;
  QString why;
  if (!documents::StoreFile(dm.connection(), path, o, 0, &d, &why)) {
    Err(why);
    return kFailed;
  }
  Out(u"Dokument %1 lagret: %2 (%3 byte)"_s.arg(d.id).arg(QFileInfo(path).fileName()).arg(d.size));
  return kOk;
}

// It returns -1, which cmdDocuments turns into the usage text, before any login. That happens when
// the id is not a positive number or when --out is missing or empty, for example "get 0 --out x".
int GetDocument(const Args& a) {
  bool ok = false;
  const qint64 id = a.positional.value(2).toLongLong(&ok);
  if (!ok || id <= 0 || !a.has(u"--out"_s) || a.value(u"--out"_s).isEmpty()) return -1;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"document"_s}, QLatin1Char('R'), u"dokumentarkivet"_s)) return kFailed;
  QString written, why;
  if (!documents::WriteDocumentFile(dm.connection(), id, a.value(u"--out"_s), &written, &why)) {
    Err(why);
    return kFailed;
  }
  Out(written);
  return kOk;
}

// The settle time is 2 seconds by default and must lie between 0 and 3600. A bad value ends with
// kUsage before any login.
int ImportFolder(const Args& a) {
  int settle = 2;
  if (a.has(u"--settle"_s)) {
    bool ok = false;
    settle = a.value(u"--settle"_s).toInt(&ok);
    if (!ok || settle < 0 || settle > 3600) {
      Err(u"Ugyldig --settle: "_s + a.value(u"--settle"_s) + u" (sekunder, 0 til 3600)"_s);
      return kUsage;
    }
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({u"document"_s}, QLatin1Char('W'), u"dokumentarkivet"_s)) return kFailed;
  documents::ImportSettings s = documents::ReadImportSettings();
  if (a.has(u"--folder"_s)) s.folder = a.value(u"--folder"_s);
  if (a.has(u"--category"_s)) s.category = a.value(u"--category"_s);
  // A script has nobody to answer: no record screens, no overwrite questions.
  s.showForm = false;
  s.confirmOverwrite = false;
  // Without --web-folder, insertData is forced on. With it, the value from the import settings
  // stands.
  if (!a.has(u"--web-folder"_s)) s.insertData = true;
  if (a.has(u"--delete"_s)) s.deleteFiles = true;
  // Files still being written wait: the folder is looked at twice, settle seconds apart.
  documents::ImportScanner scanner;
  // The second report replaces the first. A setup error on the first scan skips the wait and the
  // second scan. A settle time of 0 scans twice with no pause.
  documents::ImportScanner::Report r = scanner.scan(dm.connection(), s);
  if (!r.setupError) {
    if (settle > 0) QThread::sleep(static_cast<unsigned long>(settle));
    r = scanner.scan(dm.connection(), s);
  }
  if (r.setupError) {
    Err(r.message + u" Finner ikke mappen: "_s + s.folder);
    return kFailed;
  }
  for (const QString& f : r.failures) Err(f);
  Out(u"Importert: %1, oppdatert: %2, uendret: %3, venter: %4, feil: %5"_s.arg(r.imported)
          .arg(r.updated)
          .arg(r.unchanged)
          .arg(r.waiting)
          .arg(r.failed));
  // Any failed file makes the exit code kFailed, even when other files were imported.
  return r.failed > 0 ? kFailed : kOk;
}

// Each action needs an exact count of positionals: add and get need 3, import-folder needs 2. For
// example, "documents add" with no file has 2 positionals and so gets the usage text.
int cmdDocuments(const Args& a) {
  const QString action = a.positional.value(1);
  int rc = -1;
  if (action == u"add"_s && a.positional.size() == 3) rc = AddDocument(a);
  else if (action == u"get"_s && a.positional.size() == 3) rc = GetDocument(a);
  else if (action == u"import-folder"_s && a.positional.size() == 2) rc = ImportFolder(a);
  // A -1 from GetDocument, or no matching action at all, leaves rc at -1 and falls through to the
  // usage text.
  if (rc >= 0) return rc;
  Err(u"Bruk: bedrivo-cli documents add FIL [--company ID | --order N | --project N ...] [--category K] --database NAVN\n"
      "      bedrivo-cli documents get ID --out MAPPE --database NAVN\n"
      "      bedrivo-cli documents import-folder [--folder MAPPE] [--settle SEK] --database NAVN"_s);
  return kUsage;
}

// Runs once during static initialisation. It hands the options that take a value to
// AddValueOptions, and takes the link options from kLinkOptions so that the list and the table
// stay in step.
const int registered = [] {
  QStringList options = {u"--category"_s, u"--subject"_s, u"--out"_s, u"--folder"_s, u"--settle"_s};
  for (const LinkOption& o : kLinkOptions) options << QLatin1String(o.option);
  AddValueOptions(options);
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("documents"),
                     QStringLiteral(
                         "  documents add FIL [--company ID] [--contact ID] [--order N] [--offer N] [--po N]\n"
                         "      [--invoice N] [--project N] [--subproject N] [--product KODE] [--asset N]\n"
                         "      [--deviation ID] [--category K] [--subject T] [--thumbnail] --database NAVN\n"
                         "      lagrer filen i dokumentarkivet (innholdet i databasen), koblet til postene;\n"
                         "      en ordre, et tilbud, et innkjøp eller et avvik gir også sitt prosjekt og firma\n"
                         "  documents get ID --out MAPPE --database NAVN\n"
                         "      skriver dokumentets fil i mappen (aldri over en fil som finnes: \" (1)\")\n"
                         "  documents import-folder [--folder MAPPE] [--category K] [--settle SEK] [--delete]\n"
                         "      [--web-folder] --database NAVN\n"
                         "      én runde av den automatiske importen fra importmappen (AutoDocumentFolder);\n"
                         "      mappen ses på to ganger med SEK sekunders mellomrom (2), og bare filer som\n"
                         "      ikke endret seg imellom importeres; --delete sletter filer etter kontroll\n"
                         "      innlogging som ansatt (skrivetilgang til document; get: lesetilgang)\n"),
                     cmdDocuments});

}  // namespace bedrivo::cli
