#pragma once
// What the related-records chooser ("TILKNYTNINGER TIL:") of the company and contact
// screens opens for each of its entries: the register's list, the filter on the record's
// id and the list's caption. The entries' numbers are those of shell/link_entries.h.
#include <QString>

namespace bedrivo::crm {

struct RelatedTarget {
  QString target;     // the register (ui/related_lists.h): "documents"; empty: the entry does nothing
  QString condition;  // the list's filter: "document.companyid=12"
  QString caption;    // the list's caption: "Dokument: Acme AS"
};

// The codes of the company chooser: "Dokumenter" to "Regnskapsposteringer", "Utstyr", "Avvik".
inline constexpr char kCompanyLinkCodes[] = "12345678A9";
// The contact chooser offers "Dokumenter" and "Timeoppføringer".
inline constexpr char kContactLinkCodes[] = "13";

RelatedTarget CompanyRelatedTarget(int entry, qint64 companyId, const QString& companyName);
RelatedTarget ContactRelatedTarget(int entry, qint64 contactId, const QString& contactName);

}  // namespace bedrivo::crm
