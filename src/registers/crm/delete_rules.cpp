/*
 * Carries out the delete rules as checks that run before the dataset deletes its current row. Each
 * rule counts the rows that point to the record through CountReferences, then refuses or asks the
 * user. A company with contacts, or a contact that others name, is handled by its own statements
 * in one transaction through runTogether. A false result stops the dataset's delete, and true lets
 * it go on.
 */
#include "registers/crm/delete_rules.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/reference_counts.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/log.h"

namespace bedrivo::crm {

namespace {

// Every refusal goes both to the log, prefixed "FEIL: ", and to a message box titled "FEIL".
void refuse(const QString& text) {
  WriteLog(QStringLiteral("FEIL: ") + text);
  ShowMessage(QStringLiteral("FEIL"), text);
}

// Runs the statements (each with the record's id) in one transaction; false (reported)
// when one fails, nothing changed.
bool runTogether(db::Connection& c, const QStringList& statements, qint64 id, const QString& failure) {
  QString error;
  {
    // The inner block ends the guard's lifetime before the error is logged and shown. The first
    // error, whether from starting the transaction, a statement or the commit, stops the rest:
    // later statements are skipped and no commit is tried.
    db::TransactionGuard tx(c);
    if (!tx.ok()) error = c.lastError();
    for (const QString& sql : statements) {
      if (!error.isEmpty()) break;
      // Each statement gets the id as its only parameter, so it must hold exactly one "?".
      if (!c.execParams(sql, {id})) error = c.lastError();
    }
    if (error.isEmpty() && !tx.commit()) error = c.lastError();
  }
  if (error.isEmpty()) return true;
  WriteLog(QStringLiteral("DB: ") + error);
  refuse(failure + error);
  return false;
}

void refreshIfOpen(db::Dataset& d) {
  if (d.isOpen() && !d.isEditing()) d.refresh();
}

// The company: refused while anything but contacts refers to it.
bool deleteCompany(db::DatabaseModule& dm, db::Dataset& d) {
  db::Connection& c = dm.connection();
  const qint64 id = d.currentId();
  const QString name = d.value(QStringLiteral("companyname")).toString();
  QList<db::ReferenceCount> found;
  QString error;
  // These six kinds of rows block the deletion outright; contacts are counted apart below because
  // they can go along with the company.
  if (!db::CountReferences(c,
                           {{"orders", "companyid", "ordre", "ordre"},
                            {"invoice", "companyid", "faktura", "fakturaer"},
                            {"offer", "companyid", "tilbud", "tilbud"},
                            {"po", "companyid", "innkjøpsordre", "innkjøpsordrer"},
                            {"entries", "companyid", "postering", "posteringer"},
                            {"project", "projectcompany", "prosjekt", "prosjekter"}},
                           id, &found, &error)) {
    refuse(QStringLiteral("Kan ikke slette firmaet: ") + error);
    return false;
  }
  if (!found.isEmpty()) {
    refuse(QStringLiteral("Firmaet har ") + db::JoinReferenceCounts(found) + QStringLiteral(" og kan ikke slettes."));
    return false;
  }
  QList<db::ReferenceCount> contacts;
  if (!db::CountReferences(c, {{"contact", "companyid", "kontakt", "kontakter"}}, id, &contacts, &error)) {
    refuse(QStringLiteral("Kan ikke slette firmaet: ") + error);
    return false;
  }
  // With no contacts, only the common question remains, asked only when ConfirmDeletes is on; the
  // dataset then deletes the row itself.
  if (contacts.isEmpty()) return !App().rules.ConfirmDeletes || AskYesNo(DeleteCompanyQuestion(name), false);
  // Its contacts go with it, or the company stays.
  if (!AskYesNo(QStringLiteral("Firmaet «%1» har %2. Slette firmaet og kontaktene?").arg(name, contacts[0].words),
                false))
    return false;
  // The contacts go before the company, in one transaction. The question above is asked even when
  // ConfirmDeletes is off, and its default answer is no.
  if (!runTogether(c,
                   {QStringLiteral("DELETE FROM contact WHERE companyid=?"), QStringLiteral("DELETE FROM company WHERE id=?")},
                   id, QStringLiteral("Firmaet og kontaktene ble ikke slettet: ")))
    return false;
  // Both contact datasets are refreshed so the deleted contacts leave them; one being edited is
  // left alone.
  refreshIfOpen(dm.ContactQuery());
  refreshIfOpen(dm.ContactQS());
  return true;
}

// The contact: documents, companies and projects that name it lose the link with it.
bool deleteContact(db::DatabaseModule& dm, db::Dataset& d) {
  db::Connection& c = dm.connection();
  const qint64 id = d.currentId();
  const QString name = d.value(QStringLiteral("realname")).toString();
  // The same list serves for counting and for clearing, so a kind added here is both reported and
  // cleared.
  static const QList<db::Reference> kinds = {{"orders", "external_contact", "ordre", "ordre"},
                                             {"invoice", "external_contact", "faktura", "fakturaer"},
                                             {"offer", "external_contact", "tilbud", "tilbud"},
                                             {"po", "external_contact", "innkjøpsordre", "innkjøpsordrer"},
                                             {"company", "defaultcontact", "firma", "firmaer"},
                                             {"project", "projectcontact", "prosjekt", "prosjekter"}};
  QList<db::ReferenceCount> found;
  QString error;
  if (!db::CountReferences(c, kinds, id, &found, &error)) {
    refuse(QStringLiteral("Kan ikke slette kontakten: ") + error);
    return false;
  }
  if (found.isEmpty()) return !App().rules.ConfirmDeletes || AskYesNo(DeleteContactQuestion(name), false);
  if (!AskYesNo(QStringLiteral("Kontakten «%1» er kontakt på %2. Slette kontakten og fjerne den derfra?")
                    .arg(name, db::JoinReferenceCounts(found)),
                false))
    return false;
  // For "orders" and "external_contact" this gives "UPDATE orders SET external_contact=0 WHERE
  // external_contact=?", and the id reaches it as runTogether's single parameter.
  QStringList statements;
  for (const db::Reference& k : kinds)
    statements << QStringLiteral("UPDATE %1 SET %2=0 WHERE %2=?").arg(QString::fromLatin1(k.table), QString::fromLatin1(k.column));
  statements << QStringLiteral("DELETE FROM contact WHERE id=?");
  return runTogether(c, statements, id, QStringLiteral("Kontakten ble ikke slettet: "));
}

}  // namespace

QString DeleteCompanyQuestion(const QString& name) { return QStringLiteral("Slette firmaet «%1»?").arg(name); }
QString DeleteContactQuestion(const QString& name) { return QStringLiteral("Slette kontakten «%1»?").arg(name); }

void InstallCrmDeleteRules(db::DatabaseModule& dm) {
  // The mark sits on CompanyTable alone but covers both tables, since both rules are set together
  // below.
  static const char kInstalled[] = "bedrivoCrmDeleteRules";
  if (dm.CompanyTable().property(kInstalled).toBool()) return;
  dm.CompanyTable().setProperty(kInstalled, true);
  // The lambdas keep a pointer to the module, so dm must outlive both datasets' rules.
  db::DatabaseModule* module = &dm;
  // The dataset's own DELETE afterwards finds the rows already gone.
  dm.CompanyTable().rules().beforeDelete = {[module](db::Dataset& d) { return deleteCompany(*module, d); }};
  dm.ContactQuery().rules().beforeDelete = {[module](db::Dataset& d) { return deleteContact(*module, d); }};
}

}  // namespace bedrivo::crm
