// The company and contact rules against the real database: filters with awkward text,
// the batch formatting, the address copied into an open document, the contact list of a
// company, the vendor chooser's query and the persons chooser.
#include "crm_db_fixture.h"
#include "db/sql_literals.h"
#include "registers/crm/batch_format.h"
#include "registers/crm/company_register.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/persons_chooser.h"
#include "registers/crm/reference_files.h"

namespace bedrivo::crm {
namespace {

// Converts a UTF-8 literal to a QString, so names such as "Bjørn" arrive intact; QString's const
// char* constructor is not used anywhere below.
QString U(const char* s) { return QString::fromUtf8(s); }

// Company cases share the database-backed CrmDbTest helpers used below: insert, values, one,
// readOnlyUser, dm and env.
class CompanyRegister : public test::CrmDbTest {};

// Rows are built so that each awkward character (apostrophe, backslash, percent) and each non-name
// column (city, domain) is hit by at least one case.
TEST_F(CompanyRegister, FreeTextFilterKeepsTypedTextLiteralExceptWildcards) {
  insert(U("company"), {{"companyname", U("O'Brien AS")}});
  insert(U("company"), {{"companyname", U("Back\\slash AS")}});
  insert(U("company"), {{"companyname", U("Hundre % Bygg")}});
  insert(U("company"), {{"companyname", U("Acme")}, {"city", U("O'BRIENVIK")}});
  insert(U("company"), {{"companyname", U("Zeta")}, {"company_domain", U("zeta.no")}});
  db::Dataset& t = dm->CompanyTable();
  ASSERT_TRUE(db::OpenTable(t));
  // Each case pairs the text a user types with the company names the filtered table must hold
  // afterwards, in the order values() returns them.
  const struct {
    const char* typed;
    QStringList names;
  } cases[] = {
      {"O'Brien", {U("Acme"), U("O'Brien AS")}},  // city matches too
      {"k\\s", {U("Back\\slash AS")}},
      {"%", {U("Acme"), U("Back\\slash AS"), U("Hundre % Bygg"), U("O'Brien AS"), U("Zeta")}},
      {"e % b", {U("Hundre % Bygg")}},
      {"zeta.no", {U("Zeta")}},
      {"') OR 1=1 OR ('", {}},
  };
  // A filter that produces bad SQL fails setFilter, and the database error is printed next to the
  // typed text. The last case, a quote-and-OR payload, must match nothing, so a quote stays inside
  // the literal and cannot widen the condition.
  for (const auto& c : cases) {
    ASSERT_TRUE(t.setFilter(db::ContainsFilter(CompanySearchColumns(), U(c.typed)))) << c.typed << t.lastError().toStdString();
    EXPECT_EQ(values(t, U("companyname")), c.names) << c.typed;
  }
  // For plain text the condition is one '%text%' like term per search column, joined with OR in
  // the order CompanySearchColumns gives, with no escaping added.
  EXPECT_EQ(db::ContainsFilter(CompanySearchColumns(), U("ab")),
            U("companyname like '%ab%' OR postaladdress like '%ab%' OR streetaddress like '%ab%' OR city like '%ab%' "
              "OR object_text like '%ab%' OR company_domain like '%ab%' OR postalcode like '%ab%'"));
  // Every predefined status condition must be accepted by the same table as a filter.
  for (const CompanyStatusFilter& f : CompanyStatusFilters()) EXPECT_TRUE(t.setFilter(QString::fromLatin1(f.condition)));
}

TEST_F(CompanyRegister, BatchFormattingWalksTheFilteredRowsOnce) {
  // The postal code data must be present, because updateCity looks the town up from the code (0010
  // gives OSLO, 9999 is unknown).
  env.installPostalCodes();
  const qint64 a = insert(U("company"), {{"companyname", U("acme maskin as")}, {"postalcode", U("0010")},
                                         {"city", U("feil")}, {"phone", U("12-34-56-78")}, {"telefax", U("+4712345678")},
                                         {"customer", 1}});
  const qint64 b = insert(U("company"), {{"companyname", U("  o'brien-hansen   a/s")}, {"postalcode", U("9999")},
                                         {"city", U("Eget sted")}, {"phone", U("1234")}, {"telefax", U("12")},
                                         {"customer", 1}});
  // This row fails the customer=1 filter, so the run must leave it as typed.
  const qint64 other = insert(U("company"), {{"companyname", U("ikke kunde as")}, {"customer", 0}});
  db::Dataset& t = dm->CompanyTable();
  ASSERT_TRUE(db::OpenTable(t));
  // The filter and the cursor on b are what the run must give back afterwards.
  ASSERT_TRUE(t.setFilter(U("customer=1")));
  ASSERT_TRUE(t.locate(b));

  FormatOptions o;
  // Every option is switched on, so each row goes through names, town, phones, prefix and blank
  // removal.
  o.formatNames = o.updateCity = o.upperCaseCity = o.formatPhones = o.addPrefix = o.removeDoubleBlanks = true;
  QList<int> progress;
  // The callback gets the running count and the total. The filter leaves two rows, so total must
  // always be 2.
  const FormatResult r = FormatCompanies(*dm, o, [&](int done, int total) {
    progress << done;
    EXPECT_EQ(total, 2);
  });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(r.changed, 2);
  // Progress is reported once per row and in order: after the first row 1, after the second 2.
  EXPECT_EQ(progress, (QList<int>{1, 2}));
  // Reads straight from the database, so the checks see what was written and not the dataset's
  // buffer.
  const auto row = [this](qint64 id, const char* col) {
    return one(QStringLiteral("SELECT `%1` FROM company WHERE id=?").arg(QLatin1String(col)), {id}).toString();
  };
  // "acme maskin as" becomes "Acme Maskin AS": each word capitalised and the trailing "as"
  // upper-cased.
  EXPECT_EQ(row(a, "companyname"), U("Acme Maskin AS"));
  EXPECT_EQ(row(a, "city"), U("OSLO"));
  // "12-34-56-78" is stripped to digits, grouped in pairs and prefixed. The fax "+4712345678"
  // comes out the same, so an existing +47 is not added twice.
  EXPECT_EQ(row(a, "phone"), U("+47 12 34 56 78"));
  EXPECT_EQ(row(a, "telefax"), U("+47 12 34 56 78"));
  // The two leading blanks collapse to one and the three inner blanks to one. Letters after the
  // apostrophe and the hyphen are capitalised, and "a/s" is upper-cased.
  EXPECT_EQ(row(b, "companyname"), U(" O'Brien-Hansen A/S"));
  EXPECT_EQ(row(b, "city"), U("EGET STED"));  // unknown code: the town stays (in upper case)
  EXPECT_EQ(row(b, "phone"), U("+47 12 34"));  // formatted first, then longer than 4 characters
  EXPECT_EQ(row(b, "telefax"), U("12"));         // short numbers get no prefix in the company register
  EXPECT_EQ(row(other, "companyname"), U("ikke kunde as"));
  // Refreshed once, on the row it was on, under the same filter.
  EXPECT_EQ(t.currentId(), b);
  // The filter text is unchanged after the run.
  EXPECT_EQ(t.filter(), U("customer=1"));
  // The dataset already shows the written name without a further refresh here.
  EXPECT_EQ(t.value(U("companyname")).toString(), U(" O'Brien-Hansen A/S"));
  // A successful run puts no message in front of the user.
  EXPECT_TRUE(env.answers->messages().isEmpty());

  // Nothing to change: nothing written.
  const FormatResult again = FormatCompanies(*dm, o);
  // A second pass over rows that are already formatted finds nothing to change, so the formatting
  // is stable on its own output.
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.changed, 0);
}

TEST_F(CompanyRegister, BatchFormattingRefusals) {
  // City "X" would be replaced if the town step ran, which lets a refused run be seen in the
  // database.
  const qint64 a = insert(U("company"), {{"companyname", U("acme as")}, {"postalcode", U("0010")}, {"city", U("X")}});
  FormatOptions o;
  o.formatNames = o.updateCity = true;

  // No postal code file, not even the program's own: one message, nothing changed (not
  // even the names).
  SetShippedReferenceFiles(false);
  // The table is reopened after the reference files are switched off, before the run.
  ASSERT_TRUE(db::OpenTable(dm->CompanyTable()));
  FormatResult r = FormatCompanies(*dm, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(env.answers->messages().size(), 1);
  // The name is still lower case, so the refusal comes before any row is written, even for steps
  // that need no postal codes.
  EXPECT_EQ(one(U("SELECT companyname FROM company WHERE id=?"), {a}).toString(), U("acme as"));
  // Switched back on so the rest of this case has the program's own files again.
  SetShippedReferenceFiles(true);

  // A user who may only read companies: one message, nothing changed.
  env.installPostalCodes();
  // Messages are cleared so the count below covers only the read-only run.
  env.answers->clear();
  readOnlyUser(U("company"));
  // Reopened so the dataset takes on the new user's rights; isReadOnly confirms it before the run.
  ASSERT_TRUE(db::OpenTable(dm->CompanyTable()));
  ASSERT_TRUE(dm->CompanyTable().isReadOnly());
  r = FormatCompanies(*dm, o);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(env.answers->messages().size(), 1);
  // The message must name the missing write access, and it is printed when it does not.
  EXPECT_TRUE(env.answers->messages()[0].contains(U("skrivetilgang"))) << env.answers->messages()[0].toStdString();
  EXPECT_EQ(one(U("SELECT companyname FROM company WHERE id=?"), {a}).toString(), U("acme as"));
}

TEST_F(CompanyRegister, AddressGoesOnlyIntoTheOpenDocument) {
  const qint64 company = insert(U("company"), {{"companyname", U("Acme AS")}, {"streetaddress", U("Storgata 1")},
                                               {"postalcode", U("0010")}, {"city", U("OSLO")}});
  // The delivery address is a byte column; these starting values show which document was written.
  const qint64 order = insert(U("orders"), {{"status", U("Ikke startet")}, {"deliveryaddress", QByteArray("gammel")}});
  const qint64 offer = insert(U("offer"), {{"status", U("Ikke utsendt")}, {"deliveryaddress", QByteArray("tilbud")}});
  ASSERT_TRUE(db::OpenTable(dm->CompanyTable()));
  ASSERT_TRUE(dm->CompanyTable().locate(company));
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  ASSERT_TRUE(db::OpenTable(dm->OfferTable()));
  ASSERT_TRUE(dm->OrderTable().locate(order));
  ASSERT_TRUE(dm->OfferTable().locate(offer));

  // No document open: nothing happens but a message.
  EXPECT_FALSE(CopyAddressToDocument(*dm));
  EXPECT_EQ(env.answers->messages().size(), 1);

  // Both an order and an offer open: the order gets it, the offer is left alone.
  App().doc.CurrentOrderId = static_cast<int>(order);
  App().doc.CurrentOfferId = static_cast<int>(offer);
  // When both ids are set, the order wins and the offer is not touched.
  ASSERT_TRUE(CopyAddressToDocument(*dm));
  // The address is only placed in the edit buffer; the caller's post is what stores it.
  EXPECT_EQ(dm->OrderTable().state(), db::Dataset::State::Edit);
  ASSERT_TRUE(dm->OrderTable().post()) << dm->OrderTable().lastError().toStdString();
  // The lines are the name, the street and "code town", joined with CRLF.
  EXPECT_EQ(one(U("SELECT deliveryaddress FROM orders WHERE id=?"), {order}).toByteArray(),
            QByteArray("Acme AS\r\nStorgata 1\r\n0010 OSLO"));
  EXPECT_FALSE(dm->OfferTable().isEditing());
  EXPECT_EQ(one(U("SELECT deliveryaddress FROM offer WHERE id=?"), {offer}).toByteArray(), QByteArray("tilbud"));

  // The order table has moved to another row: the open order is not under the cursor, so
  // nothing is written anywhere.
  const qint64 second = insert(U("orders"), {{"status", U("Ikke startet")}});
  // Refreshed so the new order row exists in the dataset before the cursor moves to it.
  ASSERT_TRUE(dm->OrderTable().refresh());
  ASSERT_TRUE(dm->OrderTable().locate(second));
  env.answers->clear();
  // The cursor row's id no longer equals CurrentOrderId, so the call refuses rather than writing
  // into the wrong order.
  EXPECT_FALSE(CopyAddressToDocument(*dm));
  EXPECT_FALSE(dm->OrderTable().isEditing());
  EXPECT_EQ(env.answers->messages().size(), 1);

  // A read-only order table gets nothing either.
  ASSERT_TRUE(dm->OrderTable().locate(order));
  // All three tables are made read-only for the user, so neither document can receive the address.
  readOnlyUser(U("orders,company,offer"));
  ASSERT_TRUE(db::OpenTable(dm->OrderTable()));
  // Located again because reopening the table moves the cursor.
  ASSERT_TRUE(dm->OrderTable().locate(order));
  EXPECT_FALSE(CopyAddressToDocument(*dm));
  EXPECT_FALSE(dm->OrderTable().isEditing());
}

TEST_F(CompanyRegister, ContactsOfACompanyAndTheFilterBefore) {
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}});
  insert(U("contact"), {{"realname", U("Kari")}, {"companyid", acme}});
  // A companyid of 0 and a NULL companyid both count as "without company".
  insert(U("contact"), {{"realname", U("Ola")}, {"companyid", 0}});
  insert(U("contact"), {{"realname", U("Per")}});  // companyid NULL
  ASSERT_TRUE(SetContactFilter(*dm, QString::fromLatin1(kWithoutCompanyCondition)));
  EXPECT_EQ(values(dm->ContactQuery(), U("realname")), (QStringList{U("Ola"), U("Per")}));
  ASSERT_TRUE(SetContactFilter(*dm, QString::fromLatin1(kWithCompanyCondition)));
  EXPECT_EQ(values(dm->ContactQuery(), U("realname")), (QStringList{U("Kari")}));
  // The contact query joins in the company name, so the name column comes from the company row.
  EXPECT_EQ(values(dm->ContactQuery(), U("companyname")), (QStringList{U("Acme")}));

  // An unsaved company has no contacts to show: nothing changes.
  EXPECT_FALSE(ShowContactsOfCompany(*dm, 0, U("Ny")));
  // A company id of 0 leaves both the earlier filter and the current company as they were.
  EXPECT_EQ(dm->ContactQueryParts().filter, QString::fromLatin1(kWithCompanyCondition));
  EXPECT_EQ(App().doc.CurrentCompanyId, 0);

  // Narrows the list to companyid=<id>, sets the caption from the name passed in and makes the
  // company current.
  ASSERT_TRUE(ShowContactsOfCompany(*dm, acme, U("Acme")));
  EXPECT_EQ(dm->ContactQueryParts().filter, U("companyid=%1").arg(acme));
  EXPECT_EQ(Crm().ContactListCaption, U("Kontakter for Acme"));
  EXPECT_EQ(App().doc.CurrentCompanyId, acme);
  // New contacts belong to the open company.
  ASSERT_TRUE(dm->ContactQuery().insert());
  // A new contact row takes the open company's id by default; cancel discards it so nothing is
  // saved.
  EXPECT_EQ(dm->ContactQuery().value(U("companyid")).toLongLong(), acme);
  dm->ContactQuery().cancel();

  // Gives back the filter that was in force before the company was shown, and the plain caption.
  RestoreContactFilter(*dm);
  EXPECT_EQ(dm->ContactQueryParts().filter, QString::fromLatin1(kWithCompanyCondition));
  EXPECT_EQ(Crm().ContactListCaption, U("Kontakter"));
  // The list is re-read under the restored filter, so only Kari shows again.
  EXPECT_EQ(values(dm->ContactQuery(), U("realname")), (QStringList{U("Kari")}));

  // The list closing clears everything; a later restore has nothing to bring back.
  ASSERT_TRUE(ShowContactsOfCompany(*dm, acme, U("Acme")));
  // Closing the list drops the filter and the current company together.
  ContactListClosed(*dm);
  EXPECT_TRUE(dm->ContactQueryParts().filter.isEmpty());
  EXPECT_EQ(App().doc.CurrentCompanyId, 0);
  // After a close there is no saved filter left, so a restore keeps the list unfiltered and all
  // three contacts show.
  RestoreContactFilter(*dm);
  EXPECT_TRUE(dm->ContactQueryParts().filter.isEmpty());
  EXPECT_EQ(dm->ContactQuery().rowCount(), 3);
}

TEST_F(CompanyRegister, VendorCountsPerVendorEvenWithTheSameName) {
  // Two vendors share a name, so the counts are right only when products are grouped by company
  // id.
  const qint64 a = insert(U("company"), {{"companyname", U("Grossist")}});
  const qint64 b = insert(U("company"), {{"companyname", U("Grossist")}});
  for (int i = 0; i < 3; ++i) insert(U("product"), {{"productcode", U("A%1").arg(i)}, {"vendor", a}});
  insert(U("product"), {{"productcode", U("B1")}, {"vendor", b}});
  ASSERT_TRUE(OpenVendorCounts(*dm)) << dm->CompanyMiniQuery().lastError().toStdString();
  db::Dataset& q = dm->CompanyMiniQuery();
  ASSERT_EQ(q.rowCount(), 2);
  QMap<int, int> counts;
  // Column 2 holds each vendor's product count, and VendorIdOfRow maps a grid row back to its
  // company id.
  for (int row = 0; row < q.rowCount(); ++row) counts[VendorIdOfRow(*dm, row)] = q.valueAt(row, 2).toInt();
  EXPECT_EQ(counts, (QMap<int, int>{{static_cast<int>(a), 3}, {static_cast<int>(b), 1}}));
  // A row outside the two in the result gives -1.
  EXPECT_EQ(VendorIdOfRow(*dm, 5), -1);
}

class ContactRegister : public test::CrmDbTest {};

TEST_F(ContactRegister, FreeTextFilterAttachAndDetach) {
  // The company's homepage contains the text searched for later, so a match through the joined
  // company would show up there.
  const qint64 acme = insert(U("company"), {{"companyname", U("Acme")}, {"homepage", U("acme.no")}});
  insert(U("contact"), {{"realname", U("Kari O'Hara")}, {"department", U("Salg")}});
  insert(U("contact"), {{"realname", U("Ola")}, {"email", U("ola@acme.no")}});
  // Starts from an unfiltered list.
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  // An apostrophe, a backslash and a column that both tables have.
  ASSERT_TRUE(FilterContacts(*dm, U("O'Hara")));
  EXPECT_EQ(values(dm->ContactQuery(), U("realname")), QStringList{U("Kari O'Hara")});
  // The typed search text is also stored as a setting under kContactSearchKey.
  EXPECT_EQ(ReadString(QString::fromLatin1(kContactSearchKey)), U("O'Hara"));
  ASSERT_TRUE(FilterContacts(*dm, U("acme.no")));
  EXPECT_EQ(values(dm->ContactQuery(), U("realname")), QStringList{U("Ola")});  // not through the company's homepage
  // The backslash is searched for literally; no contact contains one, so the list is empty.
  ASSERT_TRUE(FilterContacts(*dm, U("\\")));
  EXPECT_EQ(dm->ContactQuery().rowCount(), 0);
  ASSERT_TRUE(FilterContacts(*dm, QString()));  // empty: nothing changes
  // The empty search left the backslash condition in place.
  EXPECT_EQ(dm->ContactQueryParts().filter, db::ContainsFilter(ContactSearchColumns(), U("\\")));

  ASSERT_TRUE(ShowAllContacts(*dm));
  // No current company: nothing happens.
  EXPECT_TRUE(AttachMenuCaption(*dm).isEmpty());
  // With no current company, attaching does nothing and returns false.
  EXPECT_FALSE(AttachContactToCompany(*dm));
  ASSERT_TRUE(db::OpenTable(dm->CompanyTable()));
  ASSERT_TRUE(dm->CompanyTable().locate(acme));
  // The menu caption names the current company.
  EXPECT_EQ(AttachMenuCaption(*dm), U("Tilknytt til Acme"));
  ASSERT_TRUE(dm->ContactQuery().locateWhere(U("realname='Ola'")));
  // Attaching writes companyid to the database at once and refreshes the joined company name in
  // the row.
  ASSERT_TRUE(AttachContactToCompany(*dm));
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Ola'")).toLongLong(), acme);
  EXPECT_EQ(dm->ContactQuery().value(U("companyname")).toString(), U("Acme"));
  // Detaching only sets companyid to 0 in the edit buffer; the post stores it.
  ASSERT_TRUE(DetachContactFromCompany(*dm));
  EXPECT_EQ(dm->ContactQuery().state(), db::Dataset::State::Edit);
  ASSERT_TRUE(dm->ContactQuery().post());
  EXPECT_EQ(one(U("SELECT companyid FROM contact WHERE realname='Ola'")).toLongLong(), 0);
}

TEST_F(ContactRegister, AFilterChangeSavesTheContactBeingEditedOrChangesNothing) {
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari")}});
  // Per belongs to company 5, so the "without company" filter leaves only Kari.
  insert(U("contact"), {{"realname", U("Per")}, {"companyid", 5}});
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  db::Dataset& q = dm->ContactQuery();
  ASSERT_TRUE(q.locate(kari));
  ASSERT_TRUE(q.edit());
  ASSERT_TRUE(q.setValue(U("title"), U("Sjef")));
  // Changing the filter first posts the pending title edit, then re-reads the list under the new
  // condition.
  ASSERT_TRUE(SetContactFilter(*dm, QString::fromLatin1(kWithoutCompanyCondition)));
  EXPECT_EQ(one(U("SELECT title FROM contact WHERE id=?"), {kari}).toString(), U("Sjef"));
  EXPECT_EQ(values(q, U("realname")), QStringList{U("Kari")});

  // A save the database refuses (a name longer than the column): the filter stays, the
  // typing stays in the row, and the user is told.
  ASSERT_TRUE(q.locate(kari));
  ASSERT_TRUE(q.edit());
  ASSERT_TRUE(q.setValue(U("realname"), QString(70, QLatin1Char('x'))));
  // The post fails, so the filter change is refused and reported as false.
  EXPECT_FALSE(SetContactFilter(*dm, QString()));
  EXPECT_EQ(dm->ContactQueryParts().filter, QString::fromLatin1(kWithoutCompanyCondition));
  EXPECT_TRUE(q.isEditing());
  EXPECT_EQ(q.value(U("realname")).toString(), QString(70, QLatin1Char('x')));
  ASSERT_EQ(env.answers->messages().size(), 1);
  EXPECT_TRUE(env.answers->messages()[0].startsWith(U("FEIL: Kontakten som redigeres kan ikke lagres: ")));
  // Discards the over-long name so the failed row is not left in edit.
  q.cancel();
}

TEST_F(ContactRegister, BatchFormattingOfContacts) {
  env.installPostalCodes();
  // Kari has a double blank in the name, an empty town and home phone, an 8-digit mobile and a
  // dashed internal number.
  const qint64 k = insert(U("contact"), {{"realname", U("kari  nordmann as")}, {"postalcode", U("5003")},
                                         {"internalphone", U("22-33-44-55")}, {"homephone", U("")},
                                         {"mobilephone", U("99887766")}, {"city", U("")}});
  // A two-character postal code is not looked up, so the existing town stays.
  const qint64 o = insert(U("contact"), {{"realname", U("OLA")}, {"postalcode", U("12")}, {"city", U("Oslo")},
                                         {"mobilephone", U("1234")}});
  ASSERT_TRUE(SetContactFilter(*dm, QString()));
  FormatOptions opt;
  opt.formatNames = opt.updateCity = opt.formatPhones = opt.addPrefix = true;
  opt.removeDoubleBlanks = true;  // not a contact step
  const FormatResult r = FormatContacts(*dm, opt);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto row = [this](qint64 id, const char* col) {
    return one(QStringLiteral("SELECT `%1` FROM contact WHERE id=?").arg(QLatin1String(col)), {id}).toString();
  };
  // For contacts the double blank stays and "as" is only capitalised, where a company's "as"
  // becomes "AS".
  EXPECT_EQ(row(k, "realname"), U("Kari  Nordmann As"));
  EXPECT_EQ(row(k, "city"), U("BERGEN"));
  EXPECT_EQ(row(k, "internalphone"), U("+47 22 33 44 55"));
  // Mobile numbers are grouped 3-2-3, so "1234" further down becomes "+47 123 4", where the
  // company phone "1234" gave "+47 12 34".
  EXPECT_EQ(row(k, "mobilephone"), U("+47 998 87 766"));
  // An empty number stays empty, with no prefix.
  EXPECT_EQ(row(k, "homephone"), U(""));
  EXPECT_EQ(row(o, "realname"), U("Ola"));
  EXPECT_EQ(row(o, "city"), U("Oslo"));
  EXPECT_EQ(row(o, "mobilephone"), U("+47 123 4"));  // every non-empty number gets the prefix
}

class PersonsChooser : public test::CrmDbTest {};

TEST_F(PersonsChooser, WholeInitialsInListOrderAndUnknownTokensKept) {
  // Three active users and one inactive one (XY), inserted out of initials order.
  insert(U("users"), {{"initials", U("CD")}, {"realname", U("Carl Dahl")}, {"activ", 1}});
  insert(U("users"), {{"initials", U("AB")}, {"realname", U("Anne Berg")}, {"activ", 1}});
  insert(U("users"), {{"initials", U("B")}, {"realname", U("Bjørn")}, {"activ", 1}});
  insert(U("users"), {{"initials", U("XY")}, {"realname", U("Xavier")}, {"activ", 0}});
  // The shared user table keeps its own filter.
  ASSERT_TRUE(db::OpenTable(dm->UserTable()));
  // The shared user table gets its own filter; loading the choices must neither use it nor change
  // it.
  ASSERT_TRUE(dm->UserTable().setFilter(U("activ=0")));

  // The stored text is split on commas and trimmed. Only active users become lines, sorted by
  // initials: AB, B, CD.
  QList<PersonChoice> lines = LoadPersonChoices(*sql, U("AB,CD , XY"));
  ASSERT_EQ(lines.size(), 3);
  // Each line reads "initials, real name".
  EXPECT_EQ(lines[0].text(), U("AB, Anne Berg"));
  EXPECT_EQ(lines[1].text(), U("B, Bjørn"));
  EXPECT_EQ(lines[2].text(), U("CD, Carl Dahl"));
  EXPECT_TRUE(lines[0].checked);
  EXPECT_FALSE(lines[1].checked);  // "B" is not one of the initials, though the text contains it
  EXPECT_TRUE(lines[2].checked);
  EXPECT_EQ(dm->UserTable().filter(), U("activ=0"));

  // Checked initials are joined with ", " in list order, and the inactive or unknown XY from the
  // old text is kept at the end.
  EXPECT_EQ(PersonsFromChoices(lines, U("AB,CD , XY")), U("AB, CD, XY"));
  lines[0].checked = false;
  lines[1].checked = true;
  // Swapping the checks on AB and B gives "B, CD, XY".
  EXPECT_EQ(PersonsFromChoices(lines, U("AB,CD , XY")), U("B, CD, XY"));
  for (PersonChoice& p : lines) p.checked = false;
  // With no old text and nothing checked, the result is empty.
  EXPECT_EQ(PersonsFromChoices(lines, QString()), U(""));
}

TEST_F(PersonsChooser, WritesOnlyAChangedTextIntoAWritableRecord) {
  const qint64 id = insert(U("company"), {{"companyname", U("Acme")}, {"persons", U("AB")}});
  db::Dataset& t = dm->CompanyTable();
  ASSERT_TRUE(db::OpenTable(t));
  ASSERT_TRUE(t.locate(id));
  QStringList shown;
  // Builds a picker that records the text it was shown and gives back a fixed answer; std::nullopt
  // stands for the window being closed.
  const auto picker = [&shown](std::optional<QString> answer) {
    return [&shown, answer](const QString& current) {
      shown << current;
      return answer;
    };
  };
  EXPECT_FALSE(ChoosePersons(t, picker(std::nullopt)));  // closed without a choice
  EXPECT_FALSE(ChoosePersons(t, picker(U("AB"))));       // the same text
  // Neither refusal put the record into edit.
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  // A different text puts the record in edit and sets persons, but does not post.
  EXPECT_TRUE(ChoosePersons(t, picker(U("AB, CD"))));
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);
  EXPECT_EQ(t.value(U("persons")).toString(), U("AB, CD"));
  ASSERT_TRUE(t.post());
  EXPECT_EQ(one(U("SELECT persons FROM company WHERE id=?"), {id}).toString(), U("AB, CD"));
  // All three calls were shown "AB", so the picker always sees the stored value before any change.
  EXPECT_EQ(shown, (QStringList{U("AB"), U("AB"), U("AB")}));

  readOnlyUser(U("company"));
  ASSERT_TRUE(db::OpenTable(t));
  ASSERT_TRUE(t.locate(id));
  // On a read-only table the call returns false and starts no edit, even when the answer differs.
  EXPECT_FALSE(ChoosePersons(t, picker(U("ZZ"))));
  EXPECT_FALSE(t.isEditing());
}

}  // namespace
}  // namespace bedrivo::crm
