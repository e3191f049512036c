#include "registers/crm/contact_files.h"

#include "db/batch_insert.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/rights.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/text_file_io.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/vcard.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>

namespace bedrivo::crm {

namespace {

void Tell(const QString& text) { ShowFailure(text); }

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

struct CompanyInfo {
  bool found = false;
  QString name, telefax, homepage;
};

// Companies by id, read with a query of their own so the shared company table keeps its
// filter and position.
class CompanyReader {
 public:
  explicit CompanyReader(db::Connection& c) : c_(c) {}
  CompanyInfo get(qint64 id) {
    if (id == 0) return {};
    const auto it = cache_.constFind(id);
    if (it != cache_.constEnd()) return *it;
    CompanyInfo info;
    db::Result r;
    if (c_.queryParams(QStringLiteral("SELECT companyname, telefax, homepage FROM company WHERE id=?"), {id}, r) &&
        r.rowCount() > 0) {
      info.found = true;
      info.name = Text(r.value(0, 0));
      info.telefax = Text(r.value(0, 1));
      info.homepage = Text(r.value(0, 2));
    }
    cache_.insert(id, info);
    return info;
  }

 private:
  db::Connection& c_;
  QHash<qint64, CompanyInfo> cache_;
};

ContactCard CardOfRow(db::Dataset& q, int row, CompanyReader& companies) {
  const auto v = [&q, row](const char* field) { return Text(q.valueAt(row, QString::fromLatin1(field))); };
  ContactCard c;
  c.id = q.valueAt(row, QStringLiteral("id")).toLongLong();
  c.realname = v("realname");
  c.initials = v("initials");
  c.title = v("title");
  c.department = v("department");
  c.email = v("email");
  c.homeEmail = v("home_email");
  c.internalPhone = v("internalphone");
  c.mobilePhone = v("mobilephone");
  c.homePhone = v("homephone");
  c.homepage = v("homepage");
  c.postalAddress = v("postaladdress");
  c.streetAddress = v("streetaddress");
  c.city = v("city");
  c.postalCode = v("postalcode");
  c.notes = v("object_text");
  const CompanyInfo company = companies.get(q.valueAt(row, QStringLiteral("companyid")).toLongLong());
  c.hasCompany = company.found;
  c.companyName = company.name;
  c.companyTelefax = company.telefax;
  c.companyHomepage = company.homepage;
  return c;
}

// The address file's line break inside a value: two bytes 02.
QByteArray AdrValue(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\x02\x02"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\x02\x02"));
  s.replace(QLatin1Char('\r'), QStringLiteral("\x02\x02"));
  return s.toUtf8();
}

QByteArray AddressFileEntry(const ContactCard& c) {
  QByteArray postal = AdrValue(c.postalAddress) + "\x02\x02" + AdrValue(c.streetAddress) + "\x02\x02" +
                      AdrValue(c.postalCode + QLatin1Char(' ') + c.city);
  // Empty address parts would leave runs of separators: at most two bytes 02 in a row.
  while (postal.contains("\x02\x02\x02")) postal.replace("\x02\x02\x02", "\x02\x02");
  QByteArray mail = AdrValue(c.email);
  if (!c.homeEmail.isEmpty()) mail += "\x02\x02" + AdrValue(c.homeEmail);
  QByteArray out = "\r\n#CONTACT\r\n";
  const auto line = [&out](const char* key, const QByteArray& value) {
    out += '\t';
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
  };
  line("ID", QByteArray::number(c.id));
  line("NAME", AdrValue(c.realname));
  line("URL", AdrValue(c.homepage));
  line("CREATED", {});
  line("DESCRIPTION", AdrValue(c.notes));
  line("SHORTNAME", AdrValue(c.initials));
  line("ACTIVE", "YES");
  line("MAIL", mail);
  line("PHONE", AdrValue(c.mobilePhone));
  line("FAX", c.hasCompany ? AdrValue(c.companyTelefax) : QByteArray());
  line("POSTALADDRESS", postal);
  line("PICTUREURL", {});
  line("ICON", {});
  line("M2INDEXID", {});
  return out;
}

ContactFileResult Export(db::DatabaseModule& dm, const QString& file, const QByteArray& head,
                         const std::function<QByteArray(const ContactCard&)>& entry,
                         const ContactFileProgress& progress) {
  ContactFileResult result;
  if (!EnsureContactsOpen(dm)) {
    result.error = QStringLiteral("Kan ikke åpne kontaktene");
    Tell(result.error);
    return result;
  }
  QSaveFile out(file);
  errno = 0;
  if (!out.open(QIODevice::WriteOnly)) {
    const int code = errno != 0 ? errno : static_cast<int>(out.error());
    result.error = QStringLiteral("Feil under oppretting av ny fil: ") + file + QStringLiteral("  (") +
                   QString::number(code) + QLatin1Char(')');
    Tell(result.error);
    return result;
  }
  db::Dataset& q = dm.ContactQuery();
  CompanyReader companies(dm.connection());
  out.write(head);
  const int total = q.rowCount();
  for (int row = 0; row < total; ++row) {
    const ContactCard card = CardOfRow(q, row, companies);
    out.write(entry(card));
    ++result.contacts;
    if (progress) progress(card.realname, result.contacts, total);
  }
  if (!out.commit()) {
    result.error = QStringLiteral("Feil under skriving av ") + file + QStringLiteral(": ") + out.errorString();
    Tell(result.error);
    return result;
  }
  WriteLog(QStringLiteral("Eksporterte %1 kontakter til ").arg(result.contacts) + file);
  result.ok = true;
  return result;
}

// Every company by its name folded (the first by id where names differ only in case), read
// once for an import instead of a look-up per name: the server's collation would also take
// "Sor" for "Sør", so names are compared exactly, case aside. False when the query failed.
bool CompaniesByName(db::Connection& c, QHash<QString, qint64>* out) {
  db::Result r;
  if (!c.query(QStringLiteral("SELECT id, companyname FROM company WHERE companyname IS NOT NULL ORDER BY id"), r)) {
    WriteLog(QStringLiteral("SQL ERROR: SELECT id, companyname FROM company ..."));
    WriteLog(QStringLiteral("DB: ") + c.lastError());
    return false;
  }
  out->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) {
    const QString key = Text(r.value(i, 1)).toCaseFolded();
    if (!key.isEmpty() && !out->contains(key)) out->insert(key, r.value(i, 0).toLongLong());
  }
  return true;
}

// The file's bytes as the card reader takes them: UTF-16 (by its byte-order mark) becomes
// UTF-8; a file with NUL bytes or other control characters is no vCard and is refused.
bool VCardText(const QString& file, QByteArray* bytes, QString* error) {
  const bool le = bytes->startsWith("\xFF\xFE"), be = bytes->startsWith("\xFE\xFF");
  if (le || be) {
    QStringDecoder decode(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = decode(QByteArrayView(bytes->constData() + 2, bytes->size() - 2));
    if (decode.hasError()) {
      *error = QStringLiteral("%1 er ikke gyldig UTF-16 og kan ikke leses").arg(file);
      return false;
    }
    *bytes = text.toUtf8();
  }
  int control = 0;
  for (const char ch : std::as_const(*bytes)) {
    const auto u = static_cast<unsigned char>(ch);
    if (u == 0) {
      control = 1 << 20;
      break;
    }
    if (u < 0x20 && u != '\r' && u != '\n' && u != '\t' && u != '\f') ++control;
  }
  if (control > bytes->size() / 1000) {
    *error = QStringLiteral("%1 er ikke en vCard-fil (binære data)").arg(file);
    return false;
  }
  return true;
}

// A new company with the header values of the company table's new-record rule.
qint64 CreateCompany(db::Connection& c, const QString& name) {
  const CurrentUserValues& u = App().user;
  if (!c.exec(QStringLiteral("INSERT INTO company (companyname, `user`, usergroup, rwx_all) VALUES (%1,%2,%3,0)")
                  .arg(db::SqlText(name), db::SqlInt(u.CurrentUserId), db::SqlInt(u.CurrentGroupId)))) {
    WriteLog(QStringLiteral("SQL ERROR: INSERT INTO company (companyname, ...)"));
    WriteLog(QStringLiteral("DB: ") + c.lastError());
    return 0;
  }
  return static_cast<qint64>(c.lastInsertId());
}

}  // namespace

QString DefaultVCardFile() { return NormalizeFolder(FolderPath(QStringLiteral("export"))) + QStringLiteral("contacts.vcf"); }
QString DefaultAddressFile() { return NormalizeFolder(FolderPath(QStringLiteral("export"))) + QStringLiteral("contacts.adr"); }

ContactCard ContactCardOfRow(db::DatabaseModule& dm, int row) {
  CompanyReader companies(dm.connection());
  return CardOfRow(dm.ContactQuery(), row, companies);
}

ContactFileResult ExportContactsVCard(db::DatabaseModule& dm, const QString& file, const ContactFileProgress& progress) {
  return Export(dm, file, {}, [](const ContactCard& c) { return VCardText(c); }, progress);
}

ContactFileResult ExportContactsAddressFile(db::DatabaseModule& dm, const QString& file,
                                            const ContactFileProgress& progress) {
  return Export(dm, file, "Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n", AddressFileEntry,
                progress);
}

ContactFileResult ImportContactsVCard(db::DatabaseModule& dm, const QString& file, bool createCompanies,
                                      const ContactFileProgress& progress) {
  ContactFileResult result;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    TextFileIO report;
    report.OpenRead(file);  // "Feil under åpning av ..." shown and logged
    result.error = QStringLiteral("Feil under åpning av ") + file;
    return result;
  }
  in.close();
  QByteArray bytes;
  QString why;
  if (!ReadFileLimited(file, kMaxImportFile, &bytes, &why) || !VCardText(file, &bytes, &why)) {
    result.error = why;
    Tell(result.error);
    return result;
  }
  // Cards are read one at a time, here to count them and below to import them: a large
  // file is held once, as its bytes.
  int total = 0;
  ForEachVCard(bytes, [&total](const ParsedCard&) { ++total; });
  if (total == 0) {
    WriteLog(QStringLiteral("Ingen kontakter i ") + file);
    result.ok = true;
    return result;
  }
  if (!EnsureContactsOpen(dm)) {
    result.error = QStringLiteral("Kan ikke åpne kontaktene");
    Tell(result.error);
    return result;
  }
  db::Dataset& q = dm.ContactQuery();
  if (q.isReadOnly() || !db::CanWrite(q.rightsKey())) {
    result.error = QStringLiteral("Du har ikke skrivetilgang til kontaktene: ingenting er importert.");
    Tell(result.error);
    return result;
  }
  if (q.isEditing() && !q.post()) {
    result.error = QStringLiteral("Kontakten som redigeres kan ikke lagres: ") + q.lastError();
    Tell(result.error);
    return result;
  }
  const bool mayCreate = createCompanies && db::CanWrite(QStringLiteral("company"));
  if (createCompanies && !mayCreate)
    WriteLog(QStringLiteral("ADVARSEL: ingen skrivetilgang til firma; nye firmaer opprettes ikke"));

  db::Connection& c = dm.connection();
  // The list (and its pick list) is read again once at the end, not after every card.
  db::RefreshDeferred oneRefresh(q);
  db::TransactionGuard tx(c);
  if (!tx.ok()) {
    result.error = QStringLiteral("Kan ikke starte transaksjon: ") + c.lastError();
    Tell(result.error);
    return result;
  }
  // Refusals by the card's line, reported in the file's order whenever they were found.
  QMap<int, QString> refused;
  const auto refuse = [&](int line, const QString& why) {
    refused.insert(line, why);
    WriteLog(QStringLiteral("FEIL: vCard ") + file + QStringLiteral(" linje %1: ").arg(line) + why);
  };
  // The cards go to the server in multi-row statements; a card the server refuses is found
  // and reported by its line, the others are written.
  db::BatchInsert batch(c, q.tableName(), refuse);
  // Companies by folded name, read once when the first card names one; those made by this
  // import are added.
  QHash<QString, qint64> companies;
  bool companiesRead = false;
  QString failure;  // the import stops: nothing of it is kept
  int done = 0;
  ForEachVCard(bytes, [&](const ParsedCard& card) {
    if (!failure.isEmpty()) return;
    const CardValues values = ValuesOfCard(card);
    ++done;
    if (!q.insert()) {
      refuse(card.line, q.lastError());
      return;
    }
    bool ok = true;
    QString why;
    for (auto it = values.fields.constBegin(); ok && it != values.fields.constEnd(); ++it) {
      ok = q.setValue(it.key(), it.value());
      if (!ok) why = q.lastError();
    }
    if (ok && values.hasOrg) {
      qint64 companyId = 0;
      const QString key = values.companyName.toCaseFolded();
      if (!values.companyName.isEmpty()) {
        if (!companiesRead && !CompaniesByName(c, &companies)) {
          ok = false;
          why = QStringLiteral("kan ikke lete etter firmaet %1: %2").arg(values.companyName, c.lastError());
        }
        companiesRead = ok;
        companyId = companies.value(key);
        if (ok && companyId == 0 && createCompanies) {
          // Asked to create it: a contact left without its company would be a silent loss.
          companyId = mayCreate ? CreateCompany(c, values.companyName) : 0;
          if (companyId != 0) {
            ++result.companiesCreated;
            companies.insert(key, companyId);
          } else {
            ok = false;
            why = mayCreate ? QStringLiteral("firmaet %1 kunne ikke opprettes: %2").arg(values.companyName, c.lastError())
                            : QStringLiteral("firmaet %1 finnes ikke, og brukeren har ikke skrivetilgang til "
                                             "firmaregisteret")
                                  .arg(values.companyName);
          }
        }
      }
      if (ok) {
        ok = q.setValue(QStringLiteral("companyid"), companyId);
        if (!ok) why = q.lastError();
      }
    }
    if (!ok) {
      q.cancel();
      refuse(card.line, why);
    } else if (!batch.addFromDataset(q, card.line, &why)) {
      if (!batch.error().isEmpty()) failure = batch.error();
      else refuse(card.line, why);
    }
    if (progress) progress(values.fields.value(QStringLiteral("realname")), done, total);
  });
  if (failure.isEmpty() && !batch.flush()) failure = batch.error();
  if (failure.isEmpty() && !tx.commit()) failure = c.lastError();
  if (!failure.isEmpty()) {
    result.error = QStringLiteral("Importen kunne ikke lagres: ") + failure;
    Tell(result.error);
    q.refresh();
    return result;
  }
  result.contacts = batch.written();
  for (auto it = refused.cbegin(); it != refused.cend(); ++it)
    result.rejected << QStringLiteral("Linje %1: %2").arg(it.key()).arg(it.value());
  q.refresh();
  if (result.companiesCreated > 0 && dm.CompanyTable().isOpen() && !dm.CompanyTable().isEditing())
    dm.CompanyTable().refresh();
  WriteLog(QStringLiteral("Importerte %1 kontakter fra ").arg(result.contacts) + file);
  if (!result.rejected.isEmpty())
    ShowMessage(QStringLiteral("Feil"), QStringLiteral("%1 kontakter ble ikke importert:\n").arg(result.rejected.size()) +
                                            result.rejected.join(QLatin1Char('\n')));
  result.ok = true;
  return result;
}

}  // namespace bedrivo::crm
