/*
 * Maps a numbered entry, for a company or a contact, to a register name, a filter condition on the
 * record's id and a caption. An entry with no target gives an empty value.
 */
#include "registers/crm/related_records.h"

namespace bedrivo::crm {

RelatedTarget CompanyRelatedTarget(int entry, qint64 companyId, const QString& companyName) {
  const QString n = QString::number(companyId);
  // Entries 4 to 8 share this filter: entry 5 with id 42 gives "orders", "companyid=42", "Ordrer".
  const QString same = QStringLiteral("companyid=") + n;
  switch (entry) {
    case 1:
      return {QStringLiteral("documents"), QStringLiteral("document.companyid=") + n,
              QStringLiteral("Dokument: ") + companyName};
    case 2: return {QStringLiteral("items"), QStringLiteral("customerid=") + n, QStringLiteral("Varetransaksjoner")};
    case 3:
      return {QStringLiteral("timeregistrations"), QStringLiteral("external_company=") + n,
              QStringLiteral("Timeregistreringer")};
    case 4: return {QStringLiteral("offers"), same, QStringLiteral("Tilbud")};
    case 5: return {QStringLiteral("orders"), same, QStringLiteral("Ordrer")};
    case 6: return {QStringLiteral("purchaseorders"), same, QStringLiteral("Innkjøp")};
    case 7: return {QStringLiteral("invoices"), same, QStringLiteral("Fakturaer")};
    case 8: return {QStringLiteral("entries"), same, QStringLiteral("Regnskapsposteringer")};
    case 10:
      // Deviations match the company either as company or as vendor, with the two conditions
      // joined by OR.
      return {QStringLiteral("deviations"),
              QStringLiteral("(companyid=") + n + QStringLiteral(") OR (vendorid=") + n + QLatin1Char(')'),
              QStringLiteral("Avvik")};
    default: return {};  // "Utstyr" belongs to no company
  }
}

RelatedTarget ContactRelatedTarget(int entry, qint64 contactId, const QString& contactName) {
  const QString n = QString::number(contactId);
  // Only entries 1 and 3 have a contact target; every other number gives an empty value.
  switch (entry) {
    case 1:
      return {QStringLiteral("documents"), QStringLiteral("document.userid=") + n,
              QStringLiteral("Dokument: ") + contactName};
    case 3:
      return {QStringLiteral("timeregistrations"), QStringLiteral("external_contact=") + n,
              QStringLiteral("Timeoppføringer")};
    default: return {};
  }
}

}  // namespace bedrivo::crm
