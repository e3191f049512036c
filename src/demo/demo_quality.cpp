// Deviations, equipment and certificates: a handful of each, so the quality registers'
// lists, the start page's warnings and the deviation report have something to show.
#include "demo/demo_state.h"

namespace bedrivo::demo {

namespace {

// These three tables are both checked for existing rows and marked as filled afterwards.
const char* const kQualityTables[] = {"deviations", "asset", "certificate"};

struct AssetSeed {
  const char* number;
  const char* name;
  const char* model;
  const char* location;
  int status, type, serviceDays;
};
const AssetSeed kAssets[] = {
    {"U-1001", "Gravemaskin", "Volvo EC60E", "Lager Sandnes", 4, 4, 40},
    {"U-1002", "Minigraver", "Kubota U27-4", "Prosjekt", 4, 4, 12},
    {"U-1003", "Personløfter", "Genie Z-45/25", "Lager Sandnes", 2, 3, 90},
    {"U-1004", "Kompressor", "Atlas Copco XAS 58", "Verksted", 7, 3, 5},
    {"U-1005", "Betongblander", "Altrad 190 l", "Lager Sandnes", 4, 3, 200},
    {"U-1006", "Varebil", "Toyota Proace", "Kontoret", 4, 4, 60},
    {"U-1007", "Rotasjonslaser", "Leica Rugby 640", "Verksted", 0, 2, 365},
    {"U-1008", "Stillas 200 m2", "Haki Universal", "Lager Sandnes", 5, 8, 120},
};

struct DeviationSeed {
  const char* subject;
  const char* description;
  int status, daysAgo, grade;
  const char* damagetype;  // position codes of "Type avvik:"
  const char* cause;
  bool customer, vendor;
};
const DeviationSeed kDeviations[] = {
    {"Feil dimensjon på levert bjelke", "Levert limtre 90x315 i stedet for 90x360. Må byttes før montering.", 3, 4, 2,
     "1", "    5", false, true},
    {"Riper i ny benkeplate", "Kunden meldte riper i benkeplaten etter montering på kjøkkenet.", 1, 2, 1, " 2",
     "  3", true, false},
    {"Nestenulykke ved stillas", "Planke falt ned fra stillaset i tredje etasje. Ingen skadet. Området sperret av.", 3,
     10, 4, "      7", "1 3", false, false},
    {"Transportskade på vinduer", "To vinduer med knust glass ved levering fra grossist.", 5, 40, 2, "     6", "      7",
     false, true},
    {"Forsinket levering til kunde", "Levering av dører ble tre dager forsinket. Kunden er orientert.", 5, 75, 1, " 2",
     "   4", true, false},
    {"Lekkasje etter rørarbeid", "Dryppende kobling under vasken hos kunden. Rørlegger sendt ut samme dag.", 3, 1, 3,
     " 2 3", "  3", true, false},
    {"Manglende sikring av grøft", "Grøft på byggeplassen stod åpen uten gjerde over natten.", 1, 0, 3, "      7",
     "1", false, false},
    {"Feil farge på maling", "Levert maling i feil kulør. Returnert til leverandør for kreditering.", 10, 120, 1, "1",
     "    5", false, true},
};

struct CertificateSeed {
  const char* type;
  const char* key;
  const char* cls;
  int expiresInDays;
};
const CertificateSeed kCertificates[] = {
    {"Byggkort", "BK-204511", "", 12},          {"Varmtarbeidssertifikat", "VA-88213", "", 25},
    {"Sertifikat for anleggesmaskiner", "M2-4411", "M2", 400},
    {"Fagbrev", "FB-1998-221", "Tømrer", 3650}, {"HMS-kurs", "HMS-7781", "", -5},
    {"Sertifikat for kjøretøy", "C1-5520", "C1", 700}, {"Byggkort", "BK-207730", "", 210},
};

// Service, deviation and expiry dates are stored as yyyy-MM-dd, while the created columns below
// use dd.MM.yyyy.
QString Date(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

bool WriteQuality(DemoState& st) {
  // Only into empty registers, so a clean-up may empty them again.
  for (const char* table : kQualityTables) {
    db::Result r;
    if (!st.c.query(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table), r)) return st.fail(st.c.lastError());
    // One non-empty table is enough to skip all three registers, and nothing is then added to
    // filledTables.
    if (r.value(0, 0).toInt() > 0) return true;
  }
  const auto insert = [&st](const QString& sql, const QVariantList& values) {
    // The lambda returns true on success and otherwise whatever st.fail returns for the
    // connection's error.
    return st.c.execParams(sql, values) || st.fail(st.c.lastError());
  };
  const int staffCount = static_cast<int>(st.staff.size());
  // Staff are reused in turn, so index staffCount maps back to the first staff member.
  const auto person = [&st, staffCount](int i) { return st.staff[static_cast<std::size_t>(i % staffCount)]; };
  int n = 0;
  for (const AssetSeed& a : kAssets) {
    // Only status-4 seeds at odd positions are tied to a project, namely U-1002 and U-1006, and
    // they get the first project, the earliest by start.
    const int project = !st.projects.empty() && a.status == 4 && n % 2 == 1 ? st.projects[0].id : 0;
    if (!insert(QStringLiteral("INSERT INTO asset (user,usergroup,rwx_user,rwx_group,rwx_all,assetnumber,assetname,model,"
                               "serial,location,status,assettype,nextservice,assetuser,projectid,created) "
                               "VALUES (?,?,7,7,5,?,?,?,?,?,?,?,?,?,?,?)"),
                {st.owner, st.ownerGroup, QString::fromUtf8(a.number), QString::fromUtf8(a.name),
                 QString::fromUtf8(a.model), QStringLiteral("SN%1").arg(48210 + 17 * n), QString::fromUtf8(a.location),
                 a.status, a.type, Date(st.today.addDays(a.serviceDays)), person(n).id, project,
                 st.today.addDays(-300).toString(QStringLiteral("dd.MM.yyyy"))}))
      return false;
    ++n;
  }
  n = 0;
  for (const DeviationSeed& d : kDeviations) {
    int company = 0, contact = 0, vendor = 0;
    if (d.customer && !st.customers.empty()) {
      // Customers are taken every seventh place, wrapping at the end, and the company's first
      // contact is used.
      const Company& c = st.company(st.customers[static_cast<std::size_t>(n * 7) % st.customers.size()]);
      company = c.id;
      contact = c.firstContact;
    }
    if (d.vendor && !st.suppliers.empty())
      vendor = st.company(st.suppliers[static_cast<std::size_t>(n * 3) % st.suppliers.size()]).id;
    const QDate date = st.today.addDays(-d.daysAgo);
    // The due date is 14 days after the deviation. The reporter is person(n), while the main
    // person and the persons text both come from person(n + 1).
    if (!insert(QStringLiteral("INSERT INTO deviations (user,usergroup,rwx_user,rwx_group,rwx_all,subject,description,"
                               "status,deviationdate,duedate,grade,damagetype,cause,companyid,contactid,vendorid,userid,"
                               "mainperson,persons,created) VALUES (?,?,7,7,5,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {st.owner, st.ownerGroup, QString::fromUtf8(d.subject), QString::fromUtf8(d.description), d.status,
                 Date(date), Date(date.addDays(14)), d.grade, QString::fromLatin1(d.damagetype),
                 QString::fromLatin1(d.cause), company, contact, vendor, person(n).id, person(n + 1).id,
                 person(n + 1).initials, date.toString(QStringLiteral("dd.MM.yyyy"))}))
      return false;
    ++n;
  }
  n = 0;
  for (const CertificateSeed& c : kCertificates) {
    // A negative offset gives an already expired certificate, such as the HMS course 5 days past
    // expiry.
    const QDate expires = st.today.addDays(c.expiresInDays);
    // Each certificate is dated new five years and renewed one year before it expires.
    if (!insert(QStringLiteral("INSERT INTO certificate (certtype,certkey,certclass,certowner,certcompany,date_new,"
                               "date_renewed,date_expire) VALUES (?,?,?,?,1,?,?,?)"),
                {QString::fromUtf8(c.type), QString::fromUtf8(c.key), QString::fromUtf8(c.cls), person(n + 2).id,
                 Date(expires.addYears(-5)), Date(expires.addYears(-1)), Date(expires)}))
      return false;
    ++n;
  }
  // The tables are recorded as filled only after every insert has succeeded.
  for (const char* table : kQualityTables) st.filledTables << QString::fromLatin1(table);
  if (st.progress) st.progress(QStringLiteral("Avvik, utstyr og sertifikater"));
  return true;
}

}  // namespace bedrivo::demo
