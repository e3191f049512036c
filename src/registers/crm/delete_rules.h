#pragma once
// What deleting a company or a contact does to the records that point to it. Nothing is
// left pointing to a deleted row: a company that documents, postings or projects refer to
// is not deleted (the message names what refers to it); a company's contacts go with it
// only when the user says so; a contact that documents name is taken off them first, on
// the user's word. Every question names the record. Each deletion is one transaction.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm {

// Replaces the common delete question of CompanyTable and ContactQuery with these rules.
// Installing twice changes nothing.
void InstallCrmDeleteRules(db::DatabaseModule& dm);

QString DeleteCompanyQuestion(const QString& name);       // "Slette firmaet «<name>»?"
QString DeleteContactQuestion(const QString& name);       // "Slette kontakten «<name>»?"

}  // namespace bedrivo::crm
