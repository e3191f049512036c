// Staff and groups, companies and their contacts.
#include "db/table_keys.h"
#include "demo/check_digits.h"
#include "demo/demo_state.h"
#include "demo/norwegian_words.h"
#include "demo/postal_places.h"
#include "demo/product_catalogue.h"

#include <QHash>

namespace bedrivo::demo {

namespace {

// The own company's name, written as company 1 by MakeCompanies.
const char* const kOwnCompany = "Fjordvik Installasjon AS";
// Every staff e-mail is the username, then "@", then this domain.
const char* const kOwnDomain = "fjordvik.no";

// A staff member's rights by role, written the way the access matrix writes them.
QString rightsText(Staff::Role role) {
  // Maps each rights key to its letters. Keys a role is not given are left out of the map before
  // ComposeRightsText builds the text.
  QHash<QString, QString> r;
  // A later call for the same key replaces the letters of an earlier one.
  const auto give = [&r](std::initializer_list<const char*> keys, const char* letters) {
    for (const char* k : keys) r[QString::fromLatin1(k)] = QString::fromLatin1(letters);
  };
  switch (role) {
    case Staff::Leader:
      // The leader gets every key from RightsKeys, each with the full letter set.
      for (const db::KeyName& k : db::RightsKeys()) r[k.key] = QString::fromLatin1(db::kRightsLetters);
      break;
    case Staff::Sales:
      give({"offer", "orders", "invoice", "items", "company", "contact", "calendar", "document"}, "RWDIF");
      give({"product", "productview", "project", "subproject", "po"}, "RF");
      break;
    case Staff::Technician:
      give({"calendar"}, "RWIF");
      give({"items", "document"}, "RWI");
      give({"orders", "project"}, "RF");
      give({"subproject", "product", "company", "contact"}, "R");
      break;
    case Staff::ProjectLead:
      give({"project", "subproject"}, "RWDIAF");
      give({"calendar", "document"}, "RWDIF");
      give({"offer", "orders", "po", "items", "company", "contact"}, "RWIF");
      give({"product", "invoice"}, "RF");
      break;
    case Staff::Purchasing:
      give({"po", "product", "productview", "package"}, "RWDIAF");
      give({"items"}, "RWDI");
      give({"company", "contact", "calendar"}, "RWIF");
      give({"orders"}, "RF");
      break;
    case Staff::Office:
      give({"invoice", "accounts", "entries"}, "RWDIAF");
      give({"company", "contact"}, "RWDIF");
      give({"offer", "orders"}, "RWF");
      give({"items"}, "RW");
      give({"calendar"}, "RWIF");
      give({"users"}, "RF");
      break;
  }
  return db::ComposeRightsText(r, QString());
}

// titles holds the role's possible job titles separated by '|'. One of them is picked for each
// staff member.
struct RoleInfo {
  Staff::Role role;
  const char* department;
  const char* titles;
};
const RoleInfo kRoles[] = {
    {Staff::Leader, "Administrasjon", "Daglig leder"},
    {Staff::Sales, "Salg", "Selger|Salgssjef|Kundebehandler"},
    {Staff::Technician, "Montasje", "Elektriker|Rørlegger|Tømrer|Montør|Servicetekniker|Lærling"},
    {Staff::ProjectLead, "Prosjekt", "Prosjektleder|Byggeleder|Prosjektingeniør"},
    {Staff::Purchasing, "Innkjøp", "Innkjøper|Lagersjef|Lagermedarbeider"},
    {Staff::Office, "Økonomi", "Regnskapsansvarlig|Kontormedarbeider|Fakturaansvarlig"},
};

// A role missing from kRoles falls back to the first entry.
const RoleInfo& roleInfo(Staff::Role role) {
  for (const RoleInfo& i : kRoles)
    if (i.role == role) return i;
  return kRoles[0];
}

// Builds eight digits grouped 2-2-2-2, with a first digit from range(2, 7), such as "53 07 41 90".
QString landline(DemoRandom& r) {
  return QStringLiteral("%1%2 %3 %4 %5")
      .arg(r.range(2, 7))
      .arg(r.below(10))
      .arg(r.below(100), 2, 10, QLatin1Char('0'))
      .arg(r.below(100), 2, 10, QLatin1Char('0'))
      .arg(r.below(100), 2, 10, QLatin1Char('0'));
}

// Builds eight digits grouped 3-2-3 that start with 4 or 9, each with even odds.
QString mobile(DemoRandom& r) {
  return QStringLiteral("%1%2 %3 %4")
      .arg(r.chance(0.5) ? 4 : 9)
      .arg(r.below(100), 2, 10, QLatin1Char('0'))
      .arg(r.below(100), 2, 10, QLatin1Char('0'))
      .arg(r.below(1000), 3, 10, QLatin1Char('0'));
}

const PostalPlace& place(DemoRandom& r) {
  return PostalPlaces()[r.below(static_cast<int>(PostalPlaceCount()))];
}

// House numbers start at 1. About 12 % of them get a letter from A to D.
QString streetAddress(DemoRandom& r) {
  QString s = StreetNames().pick(r) + QLatin1Char(' ') + QString::number(r.skewedBelow(120) + 1);
  if (r.chance(0.12)) s += QChar(u'A' + r.below(4));
  return s;
}

// Draws nine-digit numbers: 9 (85 %) or 8, then seven random digits and a check digit. A draw with
// no valid check digit, or one already in used, is thrown away. The loop ends only on a new
// number, which it records in used.
QString orgNumber(DemoRandom& r, QSet<QString>& used) {
  for (;;) {
    QString first = QString::number(r.chance(0.85) ? 9 : 8);
    for (int i = 0; i < 7; ++i) first += QString::number(r.below(10));
    const int check = OrgNumberCheckDigit(first);
    if (check < 0) continue;
    const QString number = first + QString::number(check);
    if (used.contains(number)) continue;
    used.insert(number);
    return number;
  }
}

// Four digits from the list plus six random digits make ten. Formatting gives the pattern
// dddd.dd.ddddd with the check digit last. Draws without a valid check digit are redrawn.
QString bankAccount(DemoRandom& r) {
  static const char* const banks[] = {"1503", "1822", "3000", "6318", "9710", "1254", "2801", "4202", "7874"};
  for (;;) {
    QString first = QString::fromLatin1(r.pick(banks));
    for (int i = 0; i < 6; ++i) first += QString::number(r.below(10));
    const int check = BankAccountCheckDigit(first);
    if (check < 0) continue;
    return first.left(4) + QLatin1Char('.') + first.mid(4, 2) + QLatin1Char('.') + first.mid(6) + QString::number(check);
  }
}

// "Bygg og Anlegg" words for the wholesalers that deliver each product group.
const char* wholesaleWord(int group) {
  static const char* const words[] = {"Elektrogrossist", "VVS-grossist", "Trelast", "Festeteknikk", "Verktøy",
                                      "Fargehandel", "Kontorforsyning", "Storkjøkken", "Ventilasjon Engros",
                                      "Sikkerhetsutstyr"};
  // The word count comes from the array, and group % n wraps group numbers past the last word back
  // to the start.
  const int n = static_cast<int>(sizeof words / sizeof *words);
  return words[group % n];
}

}  // namespace

bool MakeStaff(DemoState& st) {
  // Staff draws come from a stream forked with key 1.
  DemoRandom r = st.random.fork(1);
  db::Result res;
  // MIN(id) is null only when the users table is empty.
  if (!st.c.query(QStringLiteral("SELECT MIN(id), MAX(id) FROM users"), res)) return st.fail(st.c.lastError());
  const bool haveUsers = !res.value(0, 0).isNull();
  if (haveUsers) {
    // The lowest existing user id becomes the owner. Its default group is taken only when it is
    // positive, otherwise ownerGroup keeps its value.
    st.owner = res.value(0, 0).toInt();
    db::Result g;
    if (!st.c.queryParams(QStringLiteral("SELECT defaultgroup FROM users WHERE id=?"), {st.owner}, g))
      return st.fail(st.c.lastError());
    if (g.rowCount() > 0 && g.value(0, 0).toInt() > 0) st.ownerGroup = g.value(0, 0).toInt();
  } else {
    st.owner = 1;  // the first staff member below
  }
  QSet<QString> initials, usernames, names;
  db::Result existing;
  // Existing initials are kept uppercase and usernames lowercase, so new staff avoid clashing with
  // users already in the database.
  if (!st.c.query(QStringLiteral("SELECT initials, username FROM users"), existing)) return st.fail(st.c.lastError());
  for (int i = 0; i < existing.rowCount(); ++i) {
    initials.insert(existing.value(i, 0).toString().toUpper());
    usernames.insert(existing.value(i, 1).toString().toLower());
  }

  QElapsedTimer started;
  started.start();
  auto users = st.writer(QStringLiteral("users"));
  for (int i = 0; i < st.sizes.staff; ++i) {
    Staff s;
    // New staff ids continue after the users that were there before.
    s.id = st.usersBefore + 1 + i;
    static const Staff::Role firstRoles[] = {Staff::Leader,      Staff::Sales,      Staff::Technician, Staff::ProjectLead,
                                             Staff::Purchasing, Staff::Office, Staff::Technician};
    // The first seven staff cover every role, with a second technician. Later staff draw a
    // weighted index 0–4, and adding 1 maps it to the roles listed in the trailing comment.
    if (i < 7) s.role = firstRoles[i];
    else
      s.role = static_cast<Staff::Role>(
          1 + r.weighted({20, 45, 10, 10, 15}));  // Sales, Technician, ProjectLead, Purchasing, Office
    // Technicians are female with odds of 0.15, other roles with odds of 0.5.
    const bool female = r.chance(s.role == Staff::Technician ? 0.15 : 0.5);
    QString first, family;
    // Redraws until the full name is new among the staff made in this run.
    do {
      first = (female ? FemaleFirstNames() : MaleFirstNames()).pick(r);
      family = FamilyNames().pick(r);
      s.realname = first + QLatin1Char(' ') + family;
    } while (names.contains(s.realname));
    names.insert(s.realname);
    // Initials try first letter plus family letter, then the first two letters plus the family
    // letter, then a number. For first name "An…" and family "B…" that gives AB, then ANB, then
    // AB2, AB3 and so on.
    QString ini = (first.left(1) + family.left(1)).toUpper();
    if (initials.contains(ini)) ini = (first.left(2) + family.left(1)).toUpper();
    for (int n = 2; initials.contains(ini); ++n) ini = (first.left(1) + family.left(1)).toUpper() + QString::number(n);
    initials.insert(ini);
    s.initials = ini;
    // Usernames try the slug of the first name, then add the family initial, then a number from 2
    // upward.
    QString user = AsciiSlug(first);
    if (usernames.contains(user)) user = AsciiSlug(first) + AsciiSlug(family).left(1);
    for (int n = 2; usernames.contains(user); ++n) user = AsciiSlug(first) + QString::number(n);
    usernames.insert(user);
    const RoleInfo& info = roleInfo(s.role);
    s.department = QString::fromUtf8(info.department);
    const QStringList titles = QString::fromUtf8(info.titles).split(QLatin1Char('|'));
    s.title = titles[r.below(static_cast<int>(titles.size()))];
    // The staff member is stored before its row is written. MakeCompanies and WriteLedger read
    // st.staff afterwards.
    st.staff.push_back(s);

    const PostalPlace& home = place(r);
    const QString street = streetAddress(r);
    st.header(*users, s.id);
    users->integer(1).text(user).integer(1).text(s.realname);
    users->text(user + QLatin1Char('@') + QString::fromLatin1(kOwnDomain));
    users->integer(st.ownerGroup).text(street).text(street).text(home.code).text(home.town);
    // The second phone has a fixed start and two random two-digit pairs.
    users->text(mobile(r)).text(QStringLiteral("32 21 %1 %2").arg(r.range(10, 99)).arg(r.range(10, 99)));
    users->integer(0).text(rightsText(s.role)).integer(1).text(s.title).text(s.department);
    // Birth days stop at 28, so every year and month gives a valid date.
    const int year = r.range(1962, 2002), month = r.range(1, 12), day = r.range(1, 28);
    users->text(QDate(year, month, day).toString(QStringLiteral("dd.MM.yyyy")));
    // Female staff get 2 in this column and the others get 1.
    users->integer(female ? 2 : 1).text(s.initials);
    if (!users->endRow()) return st.fail(users->error());
  }
  if (!st.finish(*users, started)) return false;

  // Groups 100 ("Gruppetilgang") and 149 (without), unless the database has them.
  db::Result ids;
  if (!st.c.query(QStringLiteral("SELECT group_id FROM `groups`"), ids)) return st.fail(st.c.lastError());
  QSet<int> have;
  for (int i = 0; i < ids.rowCount(); ++i) have.insert(ids.value(i, 0).toInt());
  started.restart();
  auto groups = st.writer(QStringLiteral("groups"));
  // Row ids for new groups continue after the groups that were there before. These are separate
  // from group_id.
  int next = st.groupsBefore + 1;
  QStringList members;
  for (const Staff& s : st.staff) members << s.initials;
  const struct {
    int id;
    const char* name;
  } wanted[] = {{100, "Alle ansatte"}, {149, "Ingen gruppetilgang"}};
  // Group ids already in the database are skipped, so existing groups are not written twice.
  for (const auto& w : wanted) {
    if (have.contains(w.id)) continue;
    st.header(*groups, next++);
    groups->integer(w.id).text(w.name);
    // Only the group equal to the owner's group gets the list of every new staff member's
    // initials.
    if (w.id == st.ownerGroup) groups->text(members.join(QStringLiteral(", ")));
    else groups->null();
    groups->null();
    if (!groups->endRow()) return st.fail(groups->error());
  }
  return st.finish(*groups, started);
}

bool MakeCompanies(DemoState& st) {
  // Company draws come from a stream forked with key 2.
  DemoRandom r = st.random.fork(2);
  const int groupCount = ProductGroupCount();
  // At least two suppliers per product group, or 4 % of the companies if that is more. For
  // example, 10 groups and 1000 companies give max(20, 40) = 40.
  const int supplierCount = std::max(groupCount * 2, st.sizes.companies * 4 / 100);
  // Account managers are drawn from the sales staff and the leader.
  const std::vector<int> sellers = [&] {
    std::vector<int> v = st.staffWithRole(Staff::Sales);
    for (int id : st.staffWithRole(Staff::Leader)) v.push_back(id);
    return v;
  }();
  QSet<QString> orgNumbers, names;
  // One list of supplier ids per product group, filled as suppliers are made.
  st.suppliersByGroup.assign(groupCount, {});

  QElapsedTimer started;
  started.start();
  auto companies = st.writer(QStringLiteral("company"));
  auto contacts = st.writer(QStringLiteral("contact"));
  int contactId = 0;
  // Index 0 is the own company, indexes 1 to supplierCount are suppliers, and the rest are
  // customers. A small sizes.companies cuts the suppliers or customers short.
  for (int i = 0; i < st.sizes.companies; ++i) {
    Company co;
    co.id = i + 1;
    QString branch;
    const PostalPlace& pl = place(r);
    co.postalcode = QString::fromUtf8(pl.code);
    co.town = QString::fromUtf8(pl.town);
    co.street = streetAddress(r);
    if (i == 0) {
      co.name = QString::fromUtf8(kOwnCompany);
      branch = QStringLiteral("Bygg og anlegg");
    } else if (i <= supplierCount) {
      co.vendor = true;
      // Suppliers go to the groups in turn, so with 20 suppliers and 10 groups each group gets
      // two.
      co.supplierGroup = (i - 1) % groupCount;
      st.suppliersByGroup[co.supplierGroup].push_back(co.id);
      st.suppliers.push_back(co.id);
      branch = QStringLiteral("Varehandel");
      do {
        co.name = CompanyNameWords().pick(r) + QLatin1Char(' ') + QString::fromUtf8(wholesaleWord(co.supplierGroup)) +
                  QStringLiteral(" AS");
        // On a clash the town is put in front of the " AS" suffix. The loop keeps drawing until
        // the name is new.
        if (names.contains(co.name)) co.name.insert(co.name.size() - 3, QLatin1Char(' ') + TownName(co.town));
      } while (names.contains(co.name));
    } else {
      co.customer = true;
      // Picks a trade by weight. With weights 3 and 1, a pick of 0–2 returns the first trade and a
      // pick of 3 returns the second.
      const Trade& trade = [&]() -> const Trade& {
        int total = 0;
        for (int t = 0; t < TradeCount(); ++t) total += Trades()[t].weight;
        int pick = r.below(total);
        for (int t = 0; t < TradeCount(); ++t) {
          if (pick < Trades()[t].weight) return Trades()[t];
          pick -= Trades()[t].weight;
        }
        return Trades()[0];
      }();
      branch = QString::fromUtf8(trade.branch);
      // Six of the nine forms are " AS", so most customer names end that way.
      static const char* const forms[] = {" AS", " AS", " AS", " AS", " AS", " AS", " ANS", " DA", ""};
      // A clashing name is redrawn. After the fourth attempt the town is appended, and after the
      // seventh the attempt number, so the names become more distinct each time.
      for (int attempt = 0;; ++attempt) {
        const QString tradeWord = QString::fromUtf8(trade.nameWord);
        switch (r.weighted({60, 25, 10, 5})) {
          case 0: co.name = CompanyNameWords().pick(r) + QLatin1Char(' ') + tradeWord; break;
          case 1: co.name = FamilyNames().pick(r) + QLatin1Char(' ') + tradeWord; break;
          case 2: co.name = FamilyNames().pick(r) + QStringLiteral(" & ") + FamilyNames().pick(r); break;
          default: co.name = TownName(co.town) + QLatin1Char(' ') + tradeWord; break;
        }
        if (attempt > 3) co.name += QLatin1Char(' ') + TownName(co.town);
        if (attempt > 6) co.name += QLatin1Char(' ') + QString::number(attempt);
        co.name += QString::fromUtf8(r.pick(forms));
        if (!names.contains(co.name)) break;
      }
      static const int discounts[] = {5, 5, 10, 10, 15, 20};
      // 70 % of customers get no discount. The rest draw from the list, where 5 and 10 are twice
      // as likely as 15 and 20.
      co.discount = r.chance(0.7) ? 0 : r.pick(discounts);
      // About 3 % of customers get vatcode 4, which turns the integer written before the bank
      // account into 0.
      co.vatcode = r.chance(0.03) ? 4 : 0;
      st.customers.push_back(co.id);
    }
    names.insert(co.name);
    static const char* const terms[] = {"14 dager", "14 dager", "30 dager", "30 dager", "10 dager", "21 dager"};
    co.payment = QString::fromUtf8(r.pick(terms));
    co.phone = landline(r);
    // A trailing " AS" is dropped and the slug is cut to 36 characters. The same slug makes the
    // company e-mail, the web address and the contact e-mails.
    QString slug = AsciiSlug(co.name.endsWith(QLatin1String(" AS")) ? co.name.chopped(3) : co.name).left(36);
    co.email = QStringLiteral("post@") + slug + QStringLiteral(".no");
    // The own company's contact is the first staff member. Every other company gets a random
    // seller.
    co.mycontact = i == 0 ? st.staff.front().id : r.pick(sellers);
    // Own company: the staff are its people. Suppliers always have someone to order from.
    co.contactCount = i == 0 ? 0 : std::max(co.vendor ? 1 : 0, r.weighted({5, 30, 35, 20, 10}));
    // Contact ids run across all companies, so this company's contacts are firstContact up to
    // firstContact + contactCount − 1. Without contacts the value is 0 and is written as null.
    co.firstContact = co.contactCount > 0 ? contactId + 1 : 0;

    st.header(*companies, co.id);
    companies->text(orgNumber(r, orgNumbers)).text(co.name).text(co.email).text(co.street).text(co.street);
    companies->text(co.postalcode).text(co.town).integer(578).text(co.phone);
    companies->null().text(QStringLiteral("www.") + slug + QStringLiteral(".no"));
    // Two random flags follow customer and vendor. The 2 % one is never set for the own company.
    companies->integer(co.customer).integer(co.vendor).integer(i > 0 && r.chance(0.02)).integer(r.chance(0.03));
    companies->integer(co.mycontact);
    if (co.firstContact > 0) companies->integer(co.firstContact);
    else companies->null();
    companies->integer(co.customer && r.chance(0.005)).text(branch);
    companies->textOrNull(r.chance(0.3) ? mobile(r) : QString());
    // Only customers get a number, 10000 plus the company id.
    companies->textOrNull(co.customer ? QString::number(10000 + co.id) : QString());
    companies->integer(co.vatcode == 4 ? 0 : 1).text(bankAccount(r)).null();
    if (!companies->endRow()) return st.fail(companies->error());

    for (int k = 0; k < co.contactCount; ++k) {
      const int id = ++contactId;
      const bool female = r.chance(0.45);
      const QString first = (female ? FemaleFirstNames() : MaleFirstNames()).pick(r);
      const QString family = FamilyNames().pick(r);
      st.header(*contacts, id);
      contacts->integer(1).text(first + QLatin1Char(' ') + family);
      // The part before the domain is cut to 20 characters. The initials below are not checked for
      // duplicates.
      contacts->text((AsciiSlug(first) + QLatin1Char('.') + AsciiSlug(family)).left(20) + QLatin1Char('@') + slug +
                     QStringLiteral(".no"));
      contacts->text(co.street).text(co.street).text(co.postalcode).text(co.town).text(mobile(r)).text(co.phone);
      // The first contact gets a fixed title by company type. Later contacts get a random job
      // title.
      contacts->integer(co.id).text(k == 0 ? (co.vendor ? QStringLiteral("Salgssjef") : QStringLiteral("Daglig leder"))
                                           : JobTitles().pick(r));
      contacts->text(Departments().pick(r)).text((first.left(1) + family.left(1)).toUpper());
      contacts->textOrNull(r.chance(0.1) ? AsciiSlug(first) + QString::number(r.range(1, 99)) +
                                               QStringLiteral("@gmail.com")
                                         : QString());
      if (!contacts->endRow()) return st.fail(contacts->error());
    }
    // The company is stored after its rows, with its contact range filled in.
    st.companies.push_back(co);
  }
  // Both writers share one timer. The contacts are finished only if finishing the companies
  // succeeds.
  if (!st.finish(*companies, started)) return false;
  return st.finish(*contacts, started);
}

}  // namespace bedrivo::demo
