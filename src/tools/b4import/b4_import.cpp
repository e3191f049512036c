// The import run: one file into its table in one transaction, several in a row.
#include "tools/b4import/b4_import.h"

#include "db/batch_insert.h"
#include "db/connection.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/log.h"
#include "foundation/text_file_io.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/insale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

namespace bedrivo::b4import {

namespace {

// Caps how many rejection texts a file result keeps. Every rejection is still counted and logged,
// and B4Summary reports the overflow from the difference. For example, 1203 rejections keep 1000
// texts and show "... og 203 til".
constexpr int kKeptRejections = 1000;
// The progress callback is asked after every 250th non-blank data line (250, 500, …). A false
// answer cancels the file.
constexpr int kProgressEvery = 250;

// Line files take their document's VAT code and trigger the document totals. Their emptying
// follows options.emptyItems instead of being unconditional.
bool IsLines(B4Kind k) {
  return k == B4Kind::PurchaseLines || k == B4Kind::OrderLines || k == B4Kind::OfferLines || k == B4Kind::InvoiceLines;
}

// Document files create contacts and switch their table's numbering off while they import.
bool IsDocument(B4Kind k) {
  return k == B4Kind::PurchaseOrders || k == B4Kind::Orders || k == B4Kind::Offers || k == B4Kind::Invoices;
}

// The document kind of a document or line file.
sales::DocumentKind DocumentKindOf(B4Kind k) {
  // Any kind that is neither a document nor a line kind also falls to Order, so the result means
  // something only for those eight kinds.
  switch (k) {
    case B4Kind::PurchaseOrders: case B4Kind::PurchaseLines: return sales::DocumentKind::PurchaseOrder;
    case B4Kind::Offers: case B4Kind::OfferLines: return sales::DocumentKind::Offer;
    case B4Kind::Invoices: case B4Kind::InvoiceLines: return sales::DocumentKind::Invoice;
    default: return sales::DocumentKind::Order;
  }
}

// Used only for line files, to read the VAT codes of the documents their lines belong to.
QString DocumentTableOf(B4Kind k) {
  switch (DocumentKindOf(k)) {
    case sales::DocumentKind::PurchaseOrder: return QStringLiteral("po");
    case sales::DocumentKind::Offer: return QStringLiteral("offer");
    case sales::DocumentKind::Invoice: return QStringLiteral("invoice");
    default: return QStringLiteral("orders");
  }
}

// Every kind not listed, the four line kinds included, lands on the items query. All line files
// therefore write one table, which is why ImportB4Folder empties it only once per run.
db::Dataset& DatasetOf(db::DatabaseModule& dm, B4Kind k) {
  switch (k) {
    case B4Kind::Staff: return dm.UserTable();
    case B4Kind::Contacts: return dm.ContactQuery();
    case B4Kind::Companies: return dm.CompanyTable();
    case B4Kind::Accounts: return dm.AccountTable();
    case B4Kind::Equipment: return dm.AssetTable();
    case B4Kind::Projects: return dm.ProjectTable();
    case B4Kind::Subprojects: return dm.SubProjectTable();
    case B4Kind::Entries: return dm.EntriesTable();
    case B4Kind::PurchaseOrders: return dm.POTable();
    case B4Kind::Orders: return dm.OrderTable();
    case B4Kind::Offers: return dm.OfferTable();
    case B4Kind::Invoices: return dm.InvoiceTable();
    case B4Kind::TimeRegistrations: return dm.CalendarTable();
    case B4Kind::Products: return dm.ProductTable();
    default: return dm.ItemsQuery();
  }
}

// No line or record takes its links from a screen that happens to be open: the context
// is empty for the import's duration and back as it was afterwards.
class ContextCleared {
 public:
  // The copy of App().doc is taken before clearing. The destructor puts it back on every return
  // path of ImportB4File, early failures included.
  ContextCleared() : saved_(App().doc) { App().ClearDocumentContext(); }
  ~ContextCleared() { App().doc = saved_; }
  ContextCleared(const ContextCleared&) = delete;
  ContextCleared& operator=(const ContextCleared&) = delete;

 private:
  CurrentDocumentContext saved_;
};

// The document tables' numbering is skipped while their rows are imported.
class ImportRunningOn {
 public:
  // An empty table name makes this a no-op. ImportB4File passes a name only for document kinds and
  // Entries.
  explicit ImportRunningOn(const QString& table) : table_(table) {
    if (!table_.isEmpty()) App().SetImportRunning(table_, true);
  }
  ~ImportRunningOn() {
    if (!table_.isEmpty()) App().SetImportRunning(table_, false);
  }
  ImportRunningOn(const ImportRunningOn&) = delete;
  ImportRunningOn& operator=(const ImportRunningOn&) = delete;

 private:
  QString table_;
};

// The rules' failure boxes become the rows' reasons while a file imports, not a box per
// row; their questions get the default answer.
class RuleMessages : public DialogProvider {
 public:
  // Installs itself as the global dialog provider and remembers the one before. The destructor
  // reinstates that one, so instances must end in reverse order of creation, as locals on the
  // stack do.
  RuleMessages() : previous_(SetDialogProvider(this)) {}
  ~RuleMessages() override { SetDialogProvider(previous_); }
  RuleMessages(const RuleMessages&) = delete;
  RuleMessages& operator=(const RuleMessages&) = delete;

  // Nothing is shown. Yes/no takes the caller's default, and text and folder requests come back
  // empty, as if cancelled.
  bool AskYesNo(const QString&, bool defaultYes) override { return defaultYes; }
  std::optional<QString> AskText(const TextRequest&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override { return std::nullopt; }
  // Only the newest message is kept. The count lets a caller tell whether any message arrived
  // since a snapshot it took.
  void ShowMessage(const QString&, const QString& text) override {
    last_ = text;
    ++count_;
  }
  int count() const { return count_; }
  const QString& last() const { return last_; }

 private:
  DialogProvider* previous_;
  QString last_;
  int count_ = 0;
};

// The dataset open for writing, with nothing of the user's being edited.
bool ReadyToWrite(db::Dataset& d, QString* error) {
  // Checks run in order: write rights, opening if closed, read-only, then a pending edit. A
  // pending edit of the user's is posted before anything is written. If that post fails, nothing
  // is imported.
  if (!db::CanWrite(d.rightsKey())) {
    *error = QStringLiteral("Du har ikke skrivetilgang til %1: ingenting er importert.").arg(d.tableName());
    return false;
  }
  if (!d.isOpen() && !db::OpenTable(d)) {
    *error = QStringLiteral("Kan ikke åpne tabellen %1: %2").arg(d.tableName(), d.lastError());
    return false;
  }
  if (d.isReadOnly()) {
    *error = QStringLiteral("Tabellen %1 er åpnet skrivebeskyttet: ingenting er importert.").arg(d.tableName());
    return false;
  }
  if (d.isEditing() && !d.post()) {
    *error = QStringLiteral("Posten som redigeres i %1 kan ikke lagres: %2").arg(d.tableName(), d.lastError());
    return false;
  }
  return true;
}

// The file of the kind in the folder, whatever the case of its name.
QString FileInFolder(const QString& folder, B4Kind kind) {
  // Names are compared case-insensitively. When no entry matches, the path with the canonical name
  // is returned anyway, so a later open or exists check fails on it.
  const QDir dir(folder);
  const QString name = B4FileName(kind);
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return dir.filePath(name);
}

// Consumes leading blank lines and the first non-blank line, whose content is not checked. Returns
// false when the file is empty or holds only blank lines.
bool ReadHeader(QFile& in) {
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    if (!line.trimmed().isEmpty()) return true;
  }
  return false;
}

}  // namespace

// Products fall back to "product" when the product dataset reports no table name. Other kinds use
// their dataset's name as it stands.
QString B4TableName(db::DatabaseModule& dm, B4Kind kind) {
  if (kind == B4Kind::Products) {
    const QString t = dm.ProductTable().tableName();
    return t.isEmpty() ? QStringLiteral("product") : t;
  }
  return DatasetOf(dm, kind).tableName();
}

B4FileResult ImportB4File(db::DatabaseModule& dm, B4Kind kind, const QString& path, const B4Options& options,
                          const B4Progress& progress) {
  B4FileResult result;
  result.kind = kind;
  result.file = path;
  // Records the reason, logs it with the file name, and returns a copy of the result. The caller
  // returns that copy at once.
  const auto failed = [&](const QString& why) {
    result.error = why;
    WriteLog(QStringLiteral("FEIL: ") + QFileInfo(path).fileName() + QStringLiteral(": ") + why);
    return result;
  };

  QFile in(path);
  // The open error goes through TextFileIO for display. It sets result.error directly, so no FEIL
  // line is logged here.
  if (!in.open(QIODevice::ReadOnly)) {
    TextFileIO report;
    report.OpenRead(path);  // the program's open message, shown and logged
    result.error = QStringLiteral("Feil under åpning av ") + path;
    return result;
  }
  // The table is emptied only once the file is known to be an export: it opened and has
  // its header line.
  if (!ReadHeader(in)) return failed(QStringLiteral("Filen er tom, uten overskriftslinje: ") + path);
  // The total byte count, used as the denominator for progress.
  const qint64 size = in.size();

  db::Dataset& d = DatasetOf(dm, kind);
  // Company and document rows can create contacts, so the contact dataset must be writable too. It
  // is checked separately only when it is a different object from the file's own dataset.
  const bool makesContacts = kind == B4Kind::Companies || IsDocument(kind);
  db::Dataset& contacts = dm.ContactQuery();
  QString why;
  if (!ReadyToWrite(d, &why) || (makesContacts && &contacts != &d && !ReadyToWrite(contacts, &why))) return failed(why);

  const QString table = kind == B4Kind::Products ? B4TableName(dm, kind) : d.tableName();
  const ContextCleared noContext;
  // Numbering is switched off for document tables and Entries only, using the resolved table name.
  const ImportRunningOn numbering(IsDocument(kind) || kind == B4Kind::Entries ? table : QString());
  RuleMessages messages;
  // Refreshes of the file's dataset, and of the contacts when they are separate, are held back for
  // the whole run. Explicit refresh() calls are made at the end.
  db::RefreshDeferred oneRefresh(d);
  std::optional<db::RefreshDeferred> contactsRefresh;
  if (makesContacts && &contacts != &d) contactsRefresh.emplace(contacts);

  db::Connection& c = dm.connection();
  db::TransactionGuard tx(c);
  // Every write below, the emptying included, runs inside this one transaction. The file either
  // commits completely or not at all.
  if (!tx.ok()) return failed(QStringLiteral("Kan ikke starte transaksjon: ") + c.lastError());

  // Emptied with DELETE, not TRUNCATE: the emptying is part of the file's transaction and
  // goes back with it.
  const bool empties = IsLines(kind) ? options.emptyItems : kind == B4Kind::Products ? options.emptyProducts : true;
  if (empties && !c.exec(QStringLiteral("DELETE FROM ") + db::SqlIdent(table)))
    return failed(QStringLiteral("Kan ikke tømme %1: %2").arg(table, c.lastError()));

  // Counts each rejection, keeps the first kKeptRejections texts, and logs every one as a warning
  // with its line number.
  const auto refuse = [&](int line, const QString& reason) {
    ++result.rejected;
    const QString text = QStringLiteral("linje %1: %2").arg(line).arg(reason);
    if (result.rejections.size() < kKeptRejections) result.rejections << text;
    WriteLog(QStringLiteral("ADVARSEL: ") + QFileInfo(path).fileName() + QLatin1Char(' ') + text);
  };
  // Both batches share refuse, so rows refused while writing contacts count against this file too.
  // The contact batch writes the contact table.
  db::BatchInsert batch(c, table, refuse);
  db::BatchInsert contactBatch(c, QStringLiteral("contact"), refuse);
  // Contacts made here get their ids from us, so the row that names one can be written in
  // the same multi-row statement as its neighbours.
  qint64 nextContact = 0;
  // The first free id is one past the highest. An empty contact table gives 1, and ids 1..57 give
  // 58.
  if (makesContacts) {
    db::Result r;
    if (!c.query(QStringLiteral("SELECT COALESCE(MAX(id),0)+1 FROM contact"), r) || r.rowCount() == 0)
      return failed(QStringLiteral("Kan ikke lese kontaktene: ") + c.lastError());
    nextContact = r.value(0, 0).toLongLong();
  }
  // Lines take the VAT code of their document (documents without VAT have code 4).
  QHash<qint64, int> documentVat;
  // Only documents with a non-null, non-zero VAT code are loaded. Lines of any other document get
  // 0 from the lookup below.
  if (IsLines(kind)) {
    db::Result r;
    if (!c.query(QStringLiteral("SELECT id, vatcode FROM %1 WHERE vatcode IS NOT NULL AND vatcode<>0")
                     .arg(db::SqlIdent(DocumentTableOf(kind))),
                 r))
      return failed(QStringLiteral("Kan ikke lese dokumentene: ") + c.lastError());
    for (int i = 0; i < r.rowCount(); ++i) documentVat.insert(r.value(i, 0).toLongLong(), r.value(i, 1).toInt());
  }
  // Trimmed here; compared case-insensitively with field 1 of each staff line.
  const QString operatorInitials = App().user.CurrentUserInitials.trimmed();

  B4Lookups lookups(dm);
  QString failure;  // the file stops: nothing of it is kept
  int lineNo = 1;   // the header is line 1
  // Ends at end of file, when a batch-level failure is set, or on cancel via break.
  while (!in.atEnd() && failure.isEmpty()) {
    QByteArray raw = in.readLine();
    ++lineNo;
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    if (raw.trimmed().isEmpty()) continue;
    ++result.lines;
    if (progress && result.lines % kProgressEvery == 0 &&
        !progress(kind, in.pos(), size, result.lines, result.rejected)) {
      result.cancelled = true;
      break;
    }
    // A mapping error rejects the line before the dataset is touched.
    const B4Row row = MapB4Line(kind, SplitB4Line(DecodeText(raw)), lookups, options);
    if (!row.error.isEmpty()) {
      refuse(lineNo, row.error);
      continue;
    }
    // The message count before this row is snapshotted. ruleReason then prefers the dataset's own
    // error, then a rule message that arrived during this row, then a generic text.
    const int toldBefore = messages.count();
    const auto ruleReason = [&](const QString& own) {
      if (!own.isEmpty()) return own;
      return messages.count() > toldBefore ? messages.last() : QStringLiteral("avvist av registerets regler");
    };
    // Opens a new record. A rule that refuses the insert rejects only this line.
    if (!d.insert()) {
      refuse(lineNo, ruleReason(d.lastError()));
      continue;
    }
    bool ok = true;
    // The first column that fails stops the loop, and its error becomes the line's reason.
    for (const auto& [column, value] : row.values) {
      if (!d.setValue(column, value)) {
        why = d.lastError();
        ok = false;
        break;
      }
    }
    // The line gets its document's VAT code, or 0 when the document is not in the map.
    if (ok && IsLines(kind)) ok = d.setValue(QStringLiteral("VATcode"), documentVat.value(row.documentId, 0));
    // The operator keeps a staff row to log in with: the line of the own initials gets
    // the login name and rights.
    if (ok && kind == B4Kind::Staff && !operatorInitials.isEmpty() &&
        B4Field(SplitB4Line(DecodeText(raw)), 1).compare(operatorInitials, Qt::CaseInsensitive) == 0) {
      // Short-circuits, so the rights are not set when the login name is refused.
      ok = d.setValue(QStringLiteral("username"), App().user.CurrentUserName) &&
           d.setValue(QStringLiteral("parameter"), App().user.CurrentUserRights.toUtf8());
    }
    if (ok && !row.contactName.isEmpty()) {
      // Rows marked always-new skip the lookup and get a fresh contact each time. Otherwise 0 from
      // the lookup means the name is not known yet.
      qint64 contactId = row.contactAlwaysNew ? 0 : lookups.contactId(row.contactName);
      if (contactId == 0) {
        QList<QPair<QString, QVariant>> values = row.contactValues;
        // Without mapped contact values, the contact gets the name plus the row's companyid, if
        // the row has one.
        if (values.isEmpty()) {
          values = {{QStringLiteral("realname"), row.contactName}};
          for (const auto& [column, value] : row.values)
            if (column == QLatin1String("companyid")) values.append({column, value});
        }
        contactId = nextContact;
        // The id is set explicitly from nextContact. Each later setValue is skipped once one
        // fails.
        bool made = contacts.insert() && contacts.setValue(QStringLiteral("id"), contactId);
        for (const auto& [column, value] : values) made = made && contacts.setValue(column, value);
        QString contactWhy;
        // A contact that could not be built is cancelled, so the contacts dataset is not left
        // holding a half-filled record.
        if (!made) {
          contactWhy = contacts.lastError();
          contacts.cancel();
        } else {
          // The batch may refuse just this contact (contactWhy) or report its own error. The
          // latter sets failure and abandons the whole file.
          made = contactBatch.addFromDataset(contacts, lineNo, &contactWhy);
          if (!made && !contactBatch.error().isEmpty()) failure = contactBatch.error();
        }
        if (!made) {
          ok = false;
          why = QStringLiteral("kontakten «%1» kan ikke lagres: %2").arg(row.contactName, ruleReason(contactWhy));
        } else {
          // nextContact advances only on success, so a refused contact's id goes to the next new
          // one. For example, with 58 refused, the next contact also gets 58.
          ++nextContact;
          // The new name is registered so later rows with the same name reuse this id. Always-new
          // contacts are not registered.
          if (!row.contactAlwaysNew) lookups.addContact(row.contactName, static_cast<int>(contactId));
        }
      }
      // Companies link the contact as their default contact; documents link it as their external
      // contact.
      if (ok) ok = d.setValue(kind == B4Kind::Companies ? QStringLiteral("defaultcontact") : QStringLiteral("external_contact"),
                              contactId);
      if (!ok && why.isEmpty()) why = d.lastError();
    }
    if (!ok) {
      d.cancel();
      // Once a batch-level failure is set, the line is not refused separately, since the whole
      // file is dropped.
      if (failure.isEmpty()) refuse(lineNo, why);
      // Cleared so the next line cannot inherit this reason.
      why.clear();
      continue;
    }
    QString rowWhy;
    // A batch error ends the file; otherwise the batch refused only this row.
    if (!batch.addFromDataset(d, lineNo, &rowWhy)) {
      if (!batch.error().isEmpty()) failure = batch.error();
      else refuse(lineNo, ruleReason(rowWhy));
    }
  }
  in.close();
  // A cancel skips flushing and commit. The log and result say the table is as before, and
  // result.ok stays false.
  if (result.cancelled) {
    WriteLog(QStringLiteral("Import av %1 avbrutt: tabellen %2 er som før").arg(QFileInfo(path).fileName(), table));
    result.error = QStringLiteral("Avbrutt");
    d.refresh();
    return result;
  }
  // Contacts are flushed before the rows, so the contacts a row names are written before that row.
  if (failure.isEmpty() && !contactBatch.flush()) failure = contactBatch.error();
  if (failure.isEmpty() && !batch.flush()) failure = batch.error();
  // Every document is summed once its lines are in, whatever its status.
  if (failure.isEmpty() && IsLines(kind)) {
    QString error;
    // Totals are computed for every document of the kind, not only those this file touched.
    if (!sales::SumAllDocumentTotals(c, DocumentKindOf(kind), &error)) failure = error;
  }
  // "I ordre" from the open orders' lines, whatever the file said.
  if (failure.isEmpty() && (kind == B4Kind::OrderLines || kind == B4Kind::Products)) {
    int changed = 0;
    QString error;
    if (!sales::RecountInsale(c, B4TableName(dm, B4Kind::Products), &changed, &error)) failure = error;
  }
  // Commit happens only when every step above succeeded. Any failure reports 0 imported and
  // refreshes the dataset.
  if (failure.isEmpty() && !tx.commit()) failure = c.lastError();
  if (!failure.isEmpty()) {
    result.imported = 0;
    d.refresh();
    return failed(QStringLiteral("Importen kunne ikke lagres, tabellen %1 er som før: %2").arg(table, failure));
  }
  // Counts only rows written by the main batch; contacts made along the way are not included.
  result.imported = batch.written();
  result.ok = true;
  // The operator's staff row is a new row now: the run goes on under its id.
  if (kind == B4Kind::Staff && !App().user.CurrentUserName.isEmpty()) {
    db::Result r;
    if (c.queryParams(QStringLiteral("SELECT id FROM users WHERE username=? ORDER BY id LIMIT 1"),
                      {App().user.CurrentUserName}, r) &&
        r.rowCount() > 0)
      App().user.CurrentUserId = r.value(0, 0).toInt();
  }
  // A final report at full size. Its return value is ignored, since the file is already committed.
  if (progress) progress(kind, size, size, result.lines, result.rejected);
  d.refresh();
  // Contacts are refreshed only when they are a separate dataset and open.
  if (contactsRefresh && contacts.isOpen()) contacts.refresh();
  WriteLog(QStringLiteral("Importerte %1 av %2 linjer fra %3 til %4 (%5 avvist)")
               .arg(result.imported)
               .arg(result.lines)
               .arg(QFileInfo(path).fileName(), table)
               .arg(result.rejected));
  return result;
}

// Kinds come in AllB4Kinds order, limited to those whose file exists under any letter case.
QList<B4Kind> B4KindsInFolder(const QString& folder) {
  QList<B4Kind> kinds;
  for (B4Kind k : AllB4Kinds())
    if (QFileInfo::exists(FileInFolder(folder, k))) kinds << k;
  return kinds;
}

// Each file commits in its own transaction. The run stops at the first file that fails or is
// cancelled, and earlier files stay imported.
B4RunResult ImportB4Folder(db::DatabaseModule& dm, const QString& folder, const QList<B4Kind>& kinds,
                           const B4Options& options, const B4Progress& progress) {
  B4RunResult run;
  bool firstLines = true;
  for (B4Kind k : kinds) {
    // Each file gets its own copy of the options, so only emptyItems varies between files.
    B4Options o = options;
    // `items` is emptied once, before the first line file of the run.
    if (IsLines(k)) {
      // Kinds PurchaseLines then OrderLines with emptyItems set: the first empties the items
      // table, the second only adds to it.
      o.emptyItems = options.emptyItems && firstLines;
      firstLines = false;
    }
    B4FileResult r = ImportB4File(dm, k, FileInFolder(folder, k), o, progress);
    run.files << r;
    // Cancellation and failure both end the run; cancelled tells the summary which one it was.
    if (!r.ok) {
      run.cancelled = r.cancelled;
      run.error = r.cancelled ? QStringLiteral("Avbrutt under ") + B4FileName(k)
                              : B4FileName(k) + QStringLiteral(": ") + r.error;
      return run;
    }
  }
  run.ok = true;
  return run;
}

// One block per file, then the totals and, for a stopped run, the reason.
QString B4Summary(const B4RunResult& run) {
  QStringList out;
  int lines = 0, imported = 0, rejected = 0;
  for (const B4FileResult& f : run.files) {
    const QString name = QFileInfo(f.file).fileName();
    if (f.ok) {
      out << QStringLiteral("%1: %2 linjer, %3 importert, %4 avvist").arg(name).arg(f.lines).arg(f.imported).arg(f.rejected);
      for (const QString& r : f.rejections) out << QStringLiteral("  ") + r;
      if (f.rejected > f.rejections.size())
        out << QStringLiteral("  ... og %1 til (se loggen)").arg(f.rejected - f.rejections.size());
    } else {
      out << QStringLiteral("%1: ikke importert (%2)").arg(name, f.error);
    }
    // A failed file's lines count toward the total lines, but its imported and rejected counts do
    // not.
    lines += f.lines;
    imported += f.ok ? f.imported : 0;
    rejected += f.ok ? f.rejected : 0;
  }
  out << QStringLiteral("Totalt: %1 linjer, %2 importert, %3 avvist").arg(lines).arg(imported).arg(rejected);
  if (!run.ok) out << (run.cancelled ? QStringLiteral("Importen ble avbrutt: ") : QStringLiteral("Importen stoppet: ")) +
                          run.error;
  return out.join(QLatin1Char('\n'));
}

// Blank initials, a missing or unopenable file, or a file without a header give false. Only field
// 1 of each line is compared.
bool B4StaffFileHasInitials(const QString& folder, const QString& initials) {
  QFile in(FileInFolder(folder, B4Kind::Staff));
  if (initials.trimmed().isEmpty() || !in.open(QIODevice::ReadOnly) || !ReadHeader(in)) return false;
  while (!in.atEnd()) {
    const QString first = B4Field(SplitB4Line(DecodeText(in.readLine())), 1);
    if (first.compare(initials.trimmed(), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Mirrors the emptying rules of ImportB4Folder and ImportB4File, so the question lists exactly the
// tables that will be emptied.
QString B4Confirmation(db::DatabaseModule& dm, const QString& folder, const QList<B4Kind>& kinds,
                       const B4Options& options) {
  QStringList emptied, added;
  bool firstLines = true;
  for (B4Kind k : kinds) {
    const QString entry = QStringLiteral("%1 (%2) fra %3").arg(B4Caption(k), B4TableName(dm, k), B4FileName(k));
    // std::exchange yields true only for the first line kind, then leaves false. With emptyItems
    // off it never runs, and no line kind empties.
    const bool empties = IsLines(k)               ? options.emptyItems && std::exchange(firstLines, false)
                         : k == B4Kind::Products ? options.emptyProducts
                                                 : true;
    (empties ? emptied : added) << QStringLiteral("  ") + entry;
  }
  QString text;
  if (!emptied.isEmpty()) text += QStringLiteral("Disse tabellene tømmes og fylles fra filene:\n") + emptied.join(QLatin1Char('\n'));
  if (!added.isEmpty())
    text += QStringLiteral("\nDisse fylles på uten å tømmes:\n") + added.join(QLatin1Char('\n'));
  // Staff is always emptied, so an operator whose initials are missing from the staff file would
  // have no row after the import.
  if (kinds.contains(B4Kind::Staff) && !B4StaffFileHasInitials(folder, App().user.CurrentUserInitials))
    text += QStringLiteral("\n\nADVARSEL: Dine initialer (%1) finnes ikke i %2. Etter importen har du ingen rad i "
                           "personalregisteret og mister tilgangen til registrene.")
                .arg(App().user.CurrentUserInitials, B4FileName(B4Kind::Staff));
  text += QStringLiteral("\n\nVil du importere?");
  return text;
}

}  // namespace bedrivo::b4import
