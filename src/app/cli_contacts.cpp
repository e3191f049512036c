// bedrivo-cli contacts: the contact register's export (vCard, address file) and vCard
// import in batch, through the same core functions as the import and export screen.
#include "app/cli_common.h"
#include "app/cli_delete.h"
#include "db/database_module.h"
#include "db/open_table.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_files.h"
#include "registers/crm/contact_register.h"

namespace bedrivo::cli {
namespace {

// One usage text serves both the contacts and companies areas; every wrong form of either prints
// all of it.
constexpr char kUsageText[] =
    "Bruk: bedrivo-cli contacts export --vcf FIL | --adr FIL\n"
    "      bedrivo-cli contacts import FIL [--create-companies]\n"
    "      bedrivo-cli contacts delete ID [--unlink]\n"
    "      bedrivo-cli companies delete ID [--with-contacts]\n"
    "      innlogging som ansatt: --user NAVN (--password PASSORD | --password-file FIL)";

// The data module logged in as the staff user (the screen's rights on `table` apply); for
// the contacts, on the whole register as the list shows it unfiltered.
bool OpenModule(const Args& a, db::DatabaseModule& dm, const QString& table, QChar right, const QString& what) {
  // The login comes first, because Allowed checks the rights of the staff user that the login
  // sets.
  if (!StaffLogin(a, dm) || !Allowed({table}, right, what)) return false;
  // Only the contact register gets an empty filter, so its query covers every contact. The company
  // table is instead filtered by id in deleteRecord.
  if (table == QLatin1String("contact") && !crm::SetContactFilter(dm, QString())) {
    Err(QStringLiteral("Kan ikke åpne kontaktene: ") + dm.ContactQuery().lastError());
    return false;
  }
  return true;
}

// "contacts delete ID [--unlink]" and "companies delete ID [--with-contacts]", by the
// registers' delete rules.
int deleteRecord(const Args& a, bool company) {
  bool ok = false;
  // The id is the third positional word, as in "contacts delete 42". A value that is not a whole
  // number, or any extra word, gives the usage text.
  const qint64 id = a.positional.value(2).toLongLong(&ok);
  if (!ok || a.positional.size() != 3) {
    Err(QString::fromLatin1(kUsageText));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!OpenModule(a, dm, company ? QStringLiteral("company") : QStringLiteral("contact"), QLatin1Char('W'),
                  QStringLiteral("sletting")))
    return kFailed;
  // A contact is looked up in the unfiltered contact query that OpenModule opened. A company table
  // is reopened filtered on that one id, so it holds at most one row before locate.
  db::Dataset& t = company ? dm.CompanyTable() : dm.ContactQuery();
  if (company && (!t.setFilter(QStringLiteral("id=") + QString::number(id)) || !db::OpenTable(t))) {
    Err(QStringLiteral("Kan ikke åpne firmaene: ") + t.lastError());
    return kFailed;
  }
  // locate must make the row current, because DeleteCurrentRow removes whichever row is current.
  if (!t.locate(id)) {
    Err((company ? QStringLiteral("Finner ikke firma ") : QStringLiteral("Finner ikke kontakt ")) + QString::number(id));
    return kFailed;
  }
  // --with-contacts or --unlink becomes the yes answer to the rules' follow-up question. Without
  // it that question goes unanswered, and the delete can end with the row still there.
  return DeleteCurrentRow(t, a.has(company ? QStringLiteral("--with-contacts") : QStringLiteral("--unlink")),
                          (company ? QStringLiteral("Firma %1 er slettet") : QStringLiteral("Kontakt %1 er slettet")).arg(id));
}

int cmdContacts(const Args& a) {
  const QString action = a.positional.value(1);
  if (action == QLatin1String("export")) {
    const QString vcf = a.value(QStringLiteral("--vcf")), adr = a.value(QStringLiteral("--adr"));
    // Exactly one of --vcf and --adr must be given. Both, neither, or an extra positional word is
    // a usage error.
    if (vcf.isEmpty() == adr.isEmpty() || a.positional.size() != 2) {
      Err(QString::fromLatin1(kUsageText));
      return kUsage;
    }
    db::DatabaseModule dm;
    if (!OpenModule(a, dm, QStringLiteral("contact"), QLatin1Char('R'), QStringLiteral("eksport"))) return kFailed;
    // An empty --vcf means --adr was the one given, so the address file is written; otherwise the
    // vCard file.
    const crm::ContactFileResult r =
        vcf.isEmpty() ? crm::ExportContactsAddressFile(dm, adr) : crm::ExportContactsVCard(dm, vcf);
    // A failed export exits with kFailed and prints no message of its own here.
    if (!r.ok) return kFailed;
    Out(QStringLiteral("%1 kontakter eksportert til ").arg(r.contacts) + (vcf.isEmpty() ? adr : vcf));
    return kOk;
  }
  if (action == QLatin1String("import")) {
    const QString file = a.positional.value(2);
    if (file.isEmpty() || a.positional.size() != 3) {
      Err(QString::fromLatin1(kUsageText));
      return kUsage;
    }
    db::DatabaseModule dm;
    // Import needs write access to the contact register, while export needs only read access.
    if (!OpenModule(a, dm, QStringLiteral("contact"), QLatin1Char('W'), QStringLiteral("import"))) return kFailed;
    const crm::ContactFileResult r = crm::ImportContactsVCard(dm, file, a.has(QStringLiteral("--create-companies")));
    if (!r.ok) return kFailed;
    Out(QStringLiteral("%1 kontakter importert fra ").arg(r.contacts) + file);
    if (r.companiesCreated > 0) Out(QStringLiteral("%1 nye firmaer").arg(r.companiesCreated));
    // An import can partly succeed: the counts are printed, but any rejected contact makes the
    // exit code kFailed.
    return r.rejected.isEmpty() ? kOk : kFailed;
  }
  if (action == QLatin1String("delete")) return deleteRecord(a, false);
  Err(QString::fromLatin1(kUsageText));
  return kUsage;
}

// The companies area has the delete action only; any other word prints the shared usage text.
int cmdCompanies(const Args& a) {
  if (a.positional.value(1) == QLatin1String("delete")) return deleteRecord(a, true);
  Err(QString::fromLatin1(kUsageText));
  return kUsage;
}

// --vcf and --adr take a value; --create-companies, --unlink and --with-contacts stay flags.
const int registered = [] {
  AddValueOptions({QStringLiteral("--vcf"), QStringLiteral("--adr")});
  return 0;
}();

}  // namespace

// contacts and companies are registered as two separate areas, both handled in this file.
BEDRIVO_CLI_COMMAND({QStringLiteral("contacts"),
                     QStringLiteral("  contacts export --vcf FIL | --adr FIL\n"
                                    "      alle kontakter til en vCard-fil eller en adressefil\n"
                                    "  contacts import FIL [--create-companies]\n"
                                    "      kontakter fra en vCard-fil (--create-companies: opprett firmaer\n"
                                    "      som ikke finnes)\n"
                                    "  contacts delete ID [--unlink]\n"
                                    "      slett kontakten (--unlink: også når dokumenter har den som kontakt;\n"
                                    "      den fjernes fra dem)\n"),
                     cmdContacts});
BEDRIVO_CLI_COMMAND({QStringLiteral("companies"),
                     QStringLiteral("  companies delete ID [--with-contacts]\n"
                                    "      slett firmaet (ikke når dokumenter, posteringer eller prosjekter\n"
                                    "      viser til det; --with-contacts: kontaktene slettes med)\n"),
                     cmdCompanies});

}  // namespace bedrivo::cli
