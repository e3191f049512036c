#pragma once
// "Eksporter og Importer Kontakter": every contact of the contact query (as filtered) to a
// vCard 3.0 file or an address file ("Opera Hotlist version 2.0"), and vCard files back
// into the register. The screen and the command line both call these.
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm {

struct ContactCard;

// Called with each contact's name as it is written or read, the count so far and the total.
using ContactFileProgress = std::function<void(const QString& name, int done, int total)>;

struct ContactFileResult {
  bool ok = false;
  int contacts = 0;          // written, or imported
  int companiesCreated = 0;  // import with "Opprett firmaer"
  QStringList rejected;      // import: "Linje n: reason" for each card not imported
  QString error;             // why the whole operation failed (already shown and logged)
};

// The default file names: the export folder + "contacts.vcf" / "contacts.adr".
QString DefaultVCardFile();
QString DefaultAddressFile();

// The card data of the contact query's row (its company read by id, not through the
// shared company table).
ContactCard ContactCardOfRow(db::DatabaseModule& dm, int row);

// Writes the file (replacing it only once it is complete). A file that cannot be created
// shows "Feil under oppretting av ny fil: " + name + "  (" + code + ")".
ContactFileResult ExportContactsVCard(db::DatabaseModule& dm, const QString& file,
                                      const ContactFileProgress& progress = {});
ContactFileResult ExportContactsAddressFile(db::DatabaseModule& dm, const QString& file,
                                            const ContactFileProgress& progress = {});

// Reads every card of the file into new contacts (with the new-record rules, so each
// belongs to CurrentCompanyId unless its ORG line says otherwise). ORG names a company,
// looked up by name without regard to case; a company not found is created when
// createCompanies is set and the user may write companies, else the contact gets
// companyid 0. A card the database refuses is reported by its line and skipped (the rest
// are imported); any other failure (the connection, a conflict with another workstation)
// keeps nothing of the import: it is one transaction. A file
// without any BEGIN:VCARD changes nothing. A file that cannot be opened shows
// "Feil under åpning av " + name + "  (FEILNR.: " + code + ")".
ContactFileResult ImportContactsVCard(db::DatabaseModule& dm, const QString& file, bool createCompanies,
                                      const ContactFileProgress& progress = {});

}  // namespace bedrivo::crm
