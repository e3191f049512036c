// bedrivo-cli contacts: the contact register's export (vCard, address file) and vCard
// import in batch, through the same core functions as the import and export screen.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/crm/contact_files.h"
#include "registers/crm/contact_register.h"

namespace bedrivo::cli {
namespace {

constexpr char kUsageText[] =
    "Bruk: bedrivo-cli contacts export --vcf FIL | --adr FIL\n"
    "      bedrivo-cli contacts import FIL [--create-companies]\n"
    "      innlogging som ansatt: --user NAVN (--password PASSORD | --password-file FIL)";

// The data module logged in as the staff user (the contact screen's rights apply), on the
// whole register as the list shows it unfiltered.
bool OpenModule(const Args& a, db::DatabaseModule& dm, QChar right, const QString& what) {
  if (!StaffLogin(a, dm) || !Allowed({QStringLiteral("contact")}, right, what)) return false;
  if (!crm::SetContactFilter(dm, QString())) {
    Err(QStringLiteral("Kan ikke åpne kontaktene: ") + dm.ContactQuery().lastError());
    return false;
  }
  return true;
}

int cmdContacts(const Args& a) {
  const QString action = a.positional.value(1);
  if (action == QLatin1String("export")) {
    const QString vcf = a.value(QStringLiteral("--vcf")), adr = a.value(QStringLiteral("--adr"));
    if (vcf.isEmpty() == adr.isEmpty() || a.positional.size() != 2) {
      Err(QString::fromLatin1(kUsageText));
      return kUsage;
    }
    db::DatabaseModule dm;
    if (!OpenModule(a, dm, QLatin1Char('R'), QStringLiteral("eksport"))) return kFailed;
    const crm::ContactFileResult r =
        vcf.isEmpty() ? crm::ExportContactsAddressFile(dm, adr) : crm::ExportContactsVCard(dm, vcf);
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
    if (!OpenModule(a, dm, QLatin1Char('W'), QStringLiteral("import"))) return kFailed;
    const crm::ContactFileResult r = crm::ImportContactsVCard(dm, file, a.has(QStringLiteral("--create-companies")));
    if (!r.ok) return kFailed;
    Out(QStringLiteral("%1 kontakter importert fra ").arg(r.contacts) + file);
    if (r.companiesCreated > 0) Out(QStringLiteral("%1 nye firmaer").arg(r.companiesCreated));
    return r.rejected.isEmpty() ? kOk : kFailed;
  }
  Err(QString::fromLatin1(kUsageText));
  return kUsage;
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--vcf"), QStringLiteral("--adr")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("contacts"),
                     QStringLiteral("  contacts export --vcf FIL | --adr FIL\n"
                                    "      alle kontakter til en vCard-fil eller en adressefil\n"
                                    "  contacts import FIL [--create-companies]\n"
                                    "      kontakter fra en vCard-fil (--create-companies: opprett firmaer\n"
                                    "      som ikke finnes)\n"),
                     cmdContacts});

}  // namespace bedrivo::cli
