// Reading the export's lines and fields, and what each file's fields become.
#include "foundation/input_checks.h"
#include "foundation/text_functions.h"
#include "registers/crm/crm_registers.h"
#include "registers/ledger/vat_rates.h"
#include "registers/planned/planned_registers.h"
#include "registers/staff/staff_register.h"
#include "tools/b4import/b4_import.h"

#include <QDateTime>
#include <QFileInfo>

namespace bedrivo::b4import {

namespace {

// One entry per export file: its kind, the file name matched without regard to case, the target
// table, and the caption shown for it.
struct KindInfo {
  B4Kind kind;
  const char* file;
  const char* table;  // empty: the stock table in use
  const char* caption;
};

// AllB4Kinds returns kinds in this order, and each kind appears once. All four line kinds target
// the items table.
const KindInfo kKinds[] = {
    {B4Kind::Staff, "ansatt_.csv", "users", "Ansatte"},
    {B4Kind::Contacts, "kontakt_.csv", "contact", "Kontakter"},
    {B4Kind::Companies, "lever_.csv", "company", "Firmaer"},
    {B4Kind::Accounts, "kontoer_.csv", "accounts", "Kontoplan"},
    {B4Kind::Equipment, "utstyr_.csv", "asset", "Utstyr"},
    {B4Kind::Projects, "prosjekt_.csv", "project", "Prosjekter"},
    {B4Kind::Subprojects, "systemer_.csv", "subproject", "Systemer"},
    {B4Kind::Entries, "poster_.csv", "entries", "Regnskapsposteringer"},
    {B4Kind::PurchaseOrders, "i99_.csv", "po", "Bestillinger"},
    {B4Kind::Orders, "o99_.csv", "orders", "Ordrer"},
    {B4Kind::Offers, "t99_.csv", "offer", "Tilbud"},
    {B4Kind::Invoices, "f99_.csv", "invoice", "Faktura"},
    {B4Kind::TimeRegistrations, "timer_.csv", "calendar", "Kalender / Timeregistreringer"},
    {B4Kind::PurchaseLines, "iv99_.csv", "items", "Varelinjer i bestillinger"},
    {B4Kind::InvoiceLines, "fv99_.csv", "items", "Varelinjer i faktura"},
    {B4Kind::OfferLines, "tv99_.csv", "items", "Varelinjer i tilbud"},
    {B4Kind::OrderLines, "ov99_.csv", "items", "Varelinjer i ordrer"},
    {B4Kind::Products, "varer_.csv", "", "Produkter"},
};

// Linear search. An unknown kind falls back to the first entry, so B4FileName and B4Caption always
// return something.
const KindInfo& info(B4Kind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

// Reads the fields of one line into a row, keeping the first reason to refuse it.
class Reader {
 public:
  // Holds references to the fields and the row, so it must not outlive them; MapB4Line keeps all
  // three in one frame.
  Reader(const QStringList& fields, B4Row& row) : f_(fields), row_(row) {}

  QString text(int n) const { return B4Field(f_, n); }
  bool failed() const { return !row_.error.isEmpty(); }
  // Only the first reason is kept, and mapping goes on after a failure. A bad id in field 1
  // followed by a bad date in field 19 leaves the message for field 1.
  void fail(int n, const QString& why) {
    if (row_.error.isEmpty()) row_.error = QStringLiteral("felt %1: %2").arg(n).arg(why);
  }
  // Appends without checking for the column: an invoice with status "Betalt" and field 47 "True"
  // carries payd twice.
  void set(const char* column, const QVariant& v) { row_.values.append({QString::fromLatin1(column), v}); }

  // A text; an empty field leaves the column as the register's new record has it.
  void setText(const char* column, int n) {
    const QString t = text(n);
    if (!t.isEmpty()) set(column, t);
  }
  // A number ("," or "." as the decimal point); anything else refuses the row.
  bool number(int n, double* value) {
    const QString t = text(n);
    if (t.isEmpty()) return false;
    QString why;
    if (!ParseInputNumber(t, value, &why)) {
      fail(n, why);
      return false;
    }
    return true;
  }
  void setNumber(const char* column, int n) {
    double v = 0;
    if (number(n, &v)) set(column, v);
  }
  // A whole number, 0 for a text that is not one.
  static qint64 wholeOf(const QString& t) {
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : 0;
  }
  // Unlike setNumber, text that is not a whole number never refuses the row: "12abc" is stored as
  // 0.
  void setWhole(const char* column, int n) {
    const QString t = text(n);
    if (!t.isEmpty()) set(column, wholeOf(t));
  }
  // A whole number that identifies the row or its document: anything else refuses it.
  bool id(int n, qint64* value) {
    bool ok = false;
    *value = text(n).toLongLong(&ok);
    if (!ok || *value <= 0) {
      fail(n, QStringLiteral("ugyldig id «%1»").arg(text(n)));
      return false;
    }
    return true;
  }
  // "dd.mm.yyyy", optionally followed by a time; an empty field sets nothing.
  bool dateTime(int n, QDateTime* value) {
    const QString t = text(n);
    if (t.isEmpty()) return false;
    // Also refuses a valid date that SaneDate rejects.
    if (!ReadB4DateTime(t, value)) {
      fail(n, QStringLiteral("ugyldig dato «%1»").arg(t));
      return false;
    }
    return true;
  }
  // A field with no time, or with time 0:00, is stored as a QDate; any other time keeps the
  // QDateTime. A time of 24:00 therefore becomes the next day as a plain date.
  void setDate(const char* column, int n) {
    QDateTime d;
    if (dateTime(n, &d)) set(column, d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d));
  }
  // Sets the value only on an exact match; any other text, "False" included, leaves the column as
  // the new record has it.
  void setFlag(const char* column, int n, const char* when = "True", int value = 1) {
    if (text(n) == QLatin1String(when)) set(column, value);
  }

  // "24:00" is midnight of the next day, reported through nextDay. The hour may have one or two
  // digits ("7:30"), and seconds are optional.
  static bool ReadB4Time(const QString& t, QTime* time, bool* nextDay) {
    *nextDay = false;
    if (t == QLatin1String("24:00") || t == QLatin1String("24:00:00")) {
      *time = QTime(0, 0);
      *nextDay = true;
      return true;
    }
    for (const char* format : {"h:mm", "h:mm:ss"}) {
      *time = QTime::fromString(t, QString::fromLatin1(format));
      if (time->isValid()) return true;
    }
    return false;
  }
  // The date is the text before the first blank, with one- or two-digit day and month; anything
  // after the blank must be a time, and leading and trailing blanks around it are ignored. A date
  // followed by 24:00 becomes midnight of the following day.
  static bool ReadB4DateTime(const QString& t, QDateTime* out) {
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QDate date = QDate::fromString(blank < 0 ? t : t.left(blank), QStringLiteral("d.M.yyyy"));
    if (!date.isValid() || !SaneDate(date)) return false;
    QTime time(0, 0);
    bool nextDay = false;
    if (blank >= 0 && !ReadB4Time(t.mid(blank + 1).trimmed(), &time, &nextDay)) return false;
    *out = QDateTime(nextDay ? date.addDays(1) : date, time);
    return true;
  }

 private:
  const QStringList& f_;
  B4Row& row_;
};

// The VAT code whose rate is the percentage given ("25%", "25", "15 %"); an empty field is
// without VAT.
bool VatCodeOfPercent(const QString& text, int* code) {
  QString t = text;
  t.remove(QLatin1Char('%'));
  t = t.trimmed();
  if (t.isEmpty()) {
    *code = 4;
    return true;
  }
  double percent = 0;
  QString why;
  if (!ParseInputNumber(t, &percent, &why)) return false;
  for (int c = 0; c < ledger::kVatCodeCount; ++c)
    if (ledger::VatRates[c] == percent) {
      *code = c;
      return true;
    }
  return false;
}

// Field 24 "True" makes the user active; any other text, empty included, gives the inactive values
// for all three columns.
void mapStaff(Reader& r) {
  r.setText("initials", 1);
  r.setWhole("usertag", 2);
  r.setText("realname", 3);
  r.setText("streetaddress", 4);
  r.setText("postalcode", 5);
  r.setText("city", 6);
  r.setText("homephone", 7);
  r.setText("mobilephone", 8);
  r.setText("title", 10);
  const bool active = r.text(24) == QLatin1String("True");
  r.set("activ", active ? 1 : 0);
  r.set("usergroup", active ? 100 : 149);
  r.set("defaultgroup", active ? 100 : 149);
  r.setText("email", 31);
}

void mapContact(Reader& r) {
  r.setWhole("companyid", 1);
  r.setText("realname", 2);
  r.setText("internalphone", 3);
  r.setText("mobilephone", 4);
  r.setText("telefax", 5);
  r.setText("email", 6);
  r.setText("department", 7);
  r.setText("title", 8);
  r.setText("homephone", 10);
}

// The id in field 10 is required; without it, the row is refused before any other column is read.
// A name in field 6 becomes a contact linked to that id, marked to be created new each time. The
// company is a partner when field 12 or field 15 is "True".
void mapCompany(Reader& r, B4Row& row) {
  qint64 id = 0;
  if (!r.id(10, &id)) return;
  r.set("id", id);
  r.setText("companyname", 1);
  r.setText("streetaddress", 2);
  r.setText("postaladdress", 3);
  r.setText("postalcode", 4);
  r.setText("city", 5);
  r.setText("phone", 7);
  r.setText("telefax", 8);
  r.setText("custno", 11);
  if (r.text(12) == QLatin1String("True") || r.text(15) == QLatin1String("True")) r.set("partner", 1);
  r.setFlag("blacklisted", 13);
  r.setFlag("tax", 14);
  r.setText("orgnumber", 16);
  r.setText("object_text", 17);
  r.setFlag("customer", 18);
  r.setFlag("vendor", 19);
  r.setFlag("equipvendor", 20);
  r.setText("branch", 21);
  r.setText("email", 27);
  r.setText("bankaccount", 28);
  r.setText("homepage", 29);
  r.setText("companyfolder", 30);
  r.setWhole("accountnr", 32);
  if (!r.text(6).isEmpty()) {
    row.contactName = r.text(6);
    row.contactAlwaysNew = true;
    row.contactValues = {{QStringLiteral("realname"), r.text(6)}, {QStringLiteral("companyid"), id}};
    if (!r.text(9).isEmpty()) row.contactValues.append({QStringLiteral("mobilephone"), r.text(9)});
    if (!r.text(23).isEmpty()) row.contactValues.append({QStringLiteral("homephone"), r.text(23)});
  }
}

// The account number is required and goes into both id and account.
void mapAccount(Reader& r) {
  qint64 account = 0;
  if (!r.id(1, &account)) return;
  r.set("id", account);
  r.set("account", account);
  r.setText("accountname", 2);
  r.setNumber("sum", 3);
  r.setNumber("budget", 4);
  r.setWhole("vattype", 5);
  r.setNumber("credit", 6);
  r.setText("bankaccountnumber", 8);
  r.setNumber("mortage", 9);
  r.setFlag("bankaccount", 11);
}

void mapEquipment(Reader& r) {
  r.setText("assetnumber", 1);
  r.setText("assetname", 4);
  r.setText("location", 5);
  r.setWhole("vendor", 7);
  // The date of field 9 with the time of field 10; a field 10 holding a whole date-time
  // stands on its own.
  QDateTime installed;
  // A bad date in field 9 fails the row, and then field 10 is skipped.
  const bool hasDate = r.dateTime(9, &installed);
  const QString time = r.text(10);
  // With a date in field 9, "14:30" in field 10 gives that date at 14:30, and "24:00" gives
  // midnight of the next day. A time with no date sets nothing, and a full date-time in field 10
  // replaces field 9 altogether.
  if (!time.isEmpty() && !r.failed()) {
    QDateTime whole;
    QTime t;
    bool nextDay = false;
    if (Reader::ReadB4DateTime(time, &whole)) {
      installed = whole;
    } else if (Reader::ReadB4Time(time, &t, &nextDay)) {
      if (hasDate) installed = QDateTime(installed.date().addDays(nextDay ? 1 : 0), t);
    } else {
      r.fail(10, QStringLiteral("ugyldig tid «%1»").arg(time));
    }
  }
  if (installed.isValid()) r.set("installed", installed);
  r.setDate("runhourdate", 11);
  double hours = 0;
  // Run hours are rounded to a whole number, half away from zero: 12.5 becomes 13.
  if (r.number(12, &hours)) r.set("runhours", qRound64(hours));
  r.setNumber("price", 13);
  r.setText("sparepart", 14);
  r.setWhole("priority", 15);
  r.setFlag("service", 22);
  r.setText("object_text", 23);
  r.setText("model", 32);
  r.setText("serial", 33);
  r.setWhole("watt", 35);
}

// The location is field 6, a line break, then fields 7 and 8 joined by a blank; it is set only
// when something besides the separators is present. Status 0, 1 and 2 become 5, 10 and 20, and
// other numbers pass through; text that is not a number reads as 0 and becomes 5.
void mapProject(Reader& r, B4Lookups& l) {
  r.setText("projectnumber", 1);
  r.setText("projectname", 2);
  r.setWhole("projectcompany", 3);
  r.setText("object_text", 5);
  const QString location = r.text(6) + QStringLiteral("\r\n") + r.text(7) + QLatin1Char(' ') + r.text(8);
  if (!location.trimmed().isEmpty()) r.set("projectlocation", location);
  r.setDate("startdate", 30);
  r.setDate("enddate", 31);
  if (!r.text(33).isEmpty()) r.set("internalcontact", l.userId(r.text(33)));
  if (!r.text(36).isEmpty()) {
    const qint64 s = Reader::wholeOf(r.text(36));
    r.set("projectstatus", s == 0 ? 5 : s == 1 ? 10 : s == 2 ? 20 : s);
  }
}

void mapSubproject(Reader& r, B4Lookups& l) {
  r.setText("systemnumber", 1);
  r.setText("systemname", 2);
  r.setDate("startdate", 3);
  r.setDate("enddate", 4);
  if (!r.text(10).isEmpty()) r.set("internalcontact", l.userId(r.text(10)));
  r.setText("object_text", 15);
  r.setWhole("project", 22);
}

// The VAT code comes from the percentage in field 15. An empty field gives code 4; an unknown rate
// refuses the row.
void mapEntry(Reader& r, B4Lookups& l) {
  r.setWhole("entryno", 1);
  r.setDate("entrydate", 2);
  r.setWhole("companyid", 3);
  r.setNumber("sum", 5);
  r.setWhole("to_account", 6);
  r.setWhole("from_account", 7);
  if (!r.text(8).isEmpty()) r.set("projectid", l.projectId(r.text(8)));
  if (!r.text(10).isEmpty()) r.set("assetid", l.assetId(r.text(10)));
  r.setWhole("subassetid", 11);
  r.setText("invoiceno", 13);
  r.setText("entrytext", 14);
  int code = 0;
  if (!VatCodeOfPercent(r.text(15), &code)) r.fail(15, QStringLiteral("ukjent momssats «%1»").arg(r.text(15)));
  else r.set("vatcode", code);
}

// The id in field 1 is required and is also stored as text in ordernumber. userid is always set:
// an empty field 8 gives 0 through cached without a lookup. For invoices, payd_date comes from
// field 49 when it has text, otherwise from field 42.
void mapDocument(B4Kind kind, Reader& r, B4Row& row, B4Lookups& l) {
  const bool invoice = kind == B4Kind::Invoices;
  qint64 id = 0;
  if (!r.id(1, &id)) return;
  r.set("id", id);
  r.set("ordernumber", r.text(1));
  r.setText("status", 3);
  if (invoice && r.text(3) == QLatin1String("Betalt")) r.set("payd", 1);
  r.setText("subject", 4);
  r.setNumber("ordercost", 5);
  r.setText("department", 6);
  if (!r.text(7).isEmpty()) row.contactName = r.text(7);
  r.set("userid", l.userId(r.text(8)));
  r.setWhole("companyid", 15);
  const QString address = r.text(16) + QStringLiteral("\r\n") + r.text(17) + QStringLiteral("\r\n") + r.text(18) +
                          QLatin1Char(' ') + r.text(19);
  if (!address.trimmed().isEmpty()) r.set("deliveryaddress", address);
  // Only a date written dd.mm.yyyy: other forms were free text in the old program.
  const QString delivery = r.text(20);
  if (delivery.size() >= 6 && delivery.at(2) == QLatin1Char('.') && delivery.at(5) == QLatin1Char('.'))
    r.setDate("deliverydate", 20);
  r.setDate("orderdate", 21);
  if (invoice) r.setDate("paymentdate", 22);
  r.setText("payment", 23);
  if (!r.text(26).isEmpty()) r.set("projectid", l.projectId(r.text(26)));
  r.setNumber("lockedprice", 37);
  r.setText("pricelocktext", 38);
  r.setFlag("pricelock", 39);
  if (r.text(43) == QLatin1String("False")) r.set("vatcode", 4);
  r.setText("currency", 44);
  r.setText("deliverycondition", 45);
  if (invoice) {
    r.setFlag("paynotice", 41);
    if (!r.text(49).isEmpty()) r.setDate("payd_date", 49);
    else r.setDate("payd_date", 42);
    r.setFlag("payd", 47);
    r.setNumber("sum_paid", 48);
    r.setFlag("mortage", 52);
    r.setFlag("credit", 53);
  } else {
    r.setText("object_text", 54);
  }
}

// Any kind not listed falls to orderid, which is where order lines take it from.
const char* LineDocumentColumn(B4Kind kind) {
  switch (kind) {
    case B4Kind::PurchaseLines: return "poid";
    case B4Kind::OfferLines: return "offerid";
    case B4Kind::InvoiceLines: return "invoiceid";
    default: return "orderid";
  }
}

// The document id in field 1 is required and is kept on the row as well as in the kind's document
// column.
void mapLine(B4Kind kind, Reader& r, B4Row& row) {
  qint64 document = 0;
  if (!r.id(1, &document)) return;
  row.documentId = document;
  r.set(LineDocumentColumn(kind), document);
  r.setText("productcode", 2);
  r.setText("producttext", 3);
  r.setNumber("price", 4);
  r.setNumber("itemcount", 5);
  r.setNumber("discount", 6);
  r.setNumber("cost", 8);
  // What was delivered is booked already: the line remembers it, so neither a delivery
  // nor a deletion books it a second time.
  double delivered = 0;
  if (r.number(14, &delivered)) {
    r.set("itemdelivered", delivered);
    r.set("volume", delivered);
  }
  r.setText("mark", 16);
  r.setNumber("itemremain", 17);
  r.setDate("date", 19);
  r.setText("piece", 20);
  r.setNumber("weight", 22);
}

// Times from fields 3 and 4 are set on the day from field 2. An empty time gives midnight of that
// day, and 24:00 gives midnight of the next day. A bad time fails the row and skips the remaining
// time. The event type is set in order, and the last match wins: a project number above 0 gives
// 1028 and makes field 11 a sub-project, otherwise field 11 is an order id; an asset found above 0
// gives 5; a time type above 15 gives 24.
void mapTime(Reader& r, B4Lookups& l) {
  const QString day = r.text(2);
  if (!day.isEmpty()) {
    QDateTime d;
    if (r.dateTime(2, &d)) {
      for (const auto& [n, column] : {std::pair{3, "time_from"}, std::pair{4, "time_to"}}) {
        const QString t = r.text(n);
        QTime time(0, 0);
        bool nextDay = false;
        if (!t.isEmpty() && !Reader::ReadB4Time(t, &time, &nextDay)) {
          r.fail(n, QStringLiteral("ugyldig tid «%1»").arg(t));
          break;
        }
        r.set(column, QDateTime(d.date().addDays(nextDay ? 1 : 0), time));
      }
    }
  }
  r.setText("subject", 5);
  if (!r.text(6).isEmpty()) r.set("userid", l.userId(r.text(6)));
  r.setNumber("hours", 7);
  r.setNumber("hours_50", 8);
  r.setNumber("hours_100", 9);
  int eventType = -1;
  if (!r.text(10).isEmpty()) r.set("projectid", l.projectId(r.text(10)));
  if (Reader::wholeOf(r.text(10)) > 0) {
    if (!r.text(11).isEmpty()) r.set("systemid", l.subProjectId(r.text(11)));
    eventType = 1028;
  } else {
    r.setWhole("orderid", 11);
  }
  if (!r.text(12).isEmpty()) {
    const int asset = l.assetId(r.text(12));
    if (asset > 0) {
      r.set("assetid", asset);
      eventType = 5;
    }
  }
  r.setWhole("subassetid", 13);
  r.setWhole("job", 14);
  r.setText("object_text", 15);
  if (!r.text(16).isEmpty()) {
    qint64 n = Reader::wholeOf(r.text(16));
    // Types 0 to 3 move up by one, so 2 becomes 3. A value above 15 stores 16 and keeps the raw
    // value in timetype2.
    if (n >= 0 && n <= 3) ++n;
    if (n > 15) {
      r.set("timetype", 16);
      r.set("timetype2", n);
      eventType = 24;
    } else {
      r.set("timetype", n);
    }
  }
  if (eventType >= 0) r.set("event_type", eventType);
  r.setWhole("external_company", 19);
  if (r.text(20) == QLatin1String("Ja")) {
    r.set("read_order", 1);
    r.set("status", 20);
  } else if (r.text(20) == QLatin1String("Nei")) {
    r.set("read_order", 0);
  }
  r.set("priority", r.text(22) == QLatin1String("Ja") ? 3 : 5);
  // At most one of the two calls matches, so routine is 1 for "Ja", 0 for "Nei", and unset
  // otherwise.
  r.setFlag("routine", 23, "Ja", 1);
  r.setFlag("routine", 23, "Nei", 0);
}

// The product code is required and is wrapped in the configured prefix and suffix. The markup in
// field 15 is a percentage when field 16 is "True", a sum when it is "False", and nothing
// otherwise.
void mapProduct(Reader& r, const B4Options& o) {
  const QString code = r.text(1);
  if (code.isEmpty()) {
    r.fail(1, QStringLiteral("varenummer mangler"));
    return;
  }
  r.set("productcode", o.productPrefix + code + o.productSuffix);
  r.setText("vendorid", 2);
  r.setText("producttext", 3);
  r.setWhole("vendor", 5);
  r.setNumber("cost", 7);
  r.setNumber("discount", 8);
  r.setNumber("freight", 9);
  r.setNumber("direct_cost", 10);
  r.setNumber("instock", 12);
  r.setText("piece", 13);
  double markup = 0;
  if (r.number(15, &markup)) {
    if (r.text(16) == QLatin1String("True")) r.set("addpercent", markup);
    else if (r.text(16) == QLatin1String("False")) r.set("addsum", markup);
  }
  r.setNumber("minstock", 19);
  r.setNumber("insale", 20);
  r.setText("locationpos", 21);
  r.setText("productgroup", 22);
  r.setDate("lastorder", 23);
  r.setDate("lastsale", 24);
  r.setText("object_text", 32);
  r.setFlag("ownproduction", 34);
  r.setNumber("inorder", 38);
  r.setText("internaltext", 40);
}

}  // namespace

QList<B4Kind> AllB4Kinds() {
  QList<B4Kind> all;
  for (const KindInfo& k : kKinds) all << k.kind;
  return all;
}

QString B4FileName(B4Kind kind) { return QString::fromLatin1(info(kind).file); }
QString B4Caption(B4Kind kind) { return QString::fromUtf8(info(kind).caption); }

// Only the file name counts, compared without case, so a path ending in VARER_.CSV is Products.
bool B4KindOfFile(const QString& fileName, B4Kind* kind) {
  const QString name = QFileInfo(fileName).fileName();
  for (const KindInfo& k : kKinds)
    if (name.compare(QString::fromLatin1(k.file), Qt::CaseInsensitive) == 0) {
      *kind = k.kind;
      return true;
    }
  return false;
}

// Line endings and one outer quote at each end are removed, and the rest is split on
// quote-comma-quote. Only trailing blanks are trimmed: 'A','B ','' gives A, B and an empty field.
QStringList SplitB4Line(const QString& line) {
  QString rest = line;
  while (rest.endsWith(QLatin1Char('\n')) || rest.endsWith(QLatin1Char('\r'))) rest.chop(1);
  if (rest.startsWith(QLatin1Char('\''))) rest.remove(0, 1);
  if (rest.endsWith(QLatin1Char('\''))) rest.chop(1);
  QStringList fields = rest.split(QStringLiteral("','"));
  for (QString& f : fields) f = TrimRight(f);
  return fields;
}

// Numbered from 1. A number outside the list gives an empty string, so fields missing from a short
// line read as empty.
QString B4Field(const QStringList& fields, int n) { return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString(); }

// A refused row carries only its error: values and contact data are cleared, but a documentId
// already set is kept.
B4Row MapB4Line(B4Kind kind, const QStringList& fields, B4Lookups& lookups, const B4Options& options) {
  B4Row row;
  Reader r(fields, row);
  switch (kind) {
    case B4Kind::Staff: mapStaff(r); break;
    case B4Kind::Contacts: mapContact(r); break;
    case B4Kind::Companies: mapCompany(r, row); break;
    case B4Kind::Accounts: mapAccount(r); break;
    case B4Kind::Equipment: mapEquipment(r); break;
    case B4Kind::Projects: mapProject(r, lookups); break;
    case B4Kind::Subprojects: mapSubproject(r, lookups); break;
    case B4Kind::Entries: mapEntry(r, lookups); break;
    case B4Kind::PurchaseOrders:
    case B4Kind::Orders:
    case B4Kind::Offers:
    case B4Kind::Invoices: mapDocument(kind, r, row, lookups); break;
    case B4Kind::TimeRegistrations: mapTime(r, lookups); break;
    case B4Kind::PurchaseLines:
    case B4Kind::InvoiceLines:
    case B4Kind::OfferLines:
    case B4Kind::OrderLines: mapLine(kind, r, row); break;
    case B4Kind::Products: mapProduct(r, options); break;
  }
  if (!row.error.isEmpty()) {
    row.values.clear();
    row.contactName.clear();
    row.contactValues.clear();
  }
  return row;
}

namespace {
// An empty key gives 0 without a lookup and is not cached. Whatever find returns is cached, 0
// included, so a missing record is not looked up again until clear().
int cached(QHash<QString, int>& cache, const QString& key, const std::function<int()>& find) {
  if (key.isEmpty()) return 0;
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  const int id = find();
  cache.insert(key, id);
  return id;
}
}  // namespace

int B4Lookups::userId(const QString& text) {
  return cached(users_, text, [&] { return staff::FindUserId(dm_, text); });
}
int B4Lookups::contactId(const QString& name) {
  return cached(contacts_, name, [&] { return crm::FindContactId(dm_, name); });
}
int B4Lookups::projectId(const QString& number) {
  return cached(projects_, number, [&] { return planned::FindProjectId(dm_, number); });
}
int B4Lookups::subProjectId(const QString& number) {
  return cached(subProjects_, number, [&] { return planned::FindSubProjectId(dm_, number); });
}
int B4Lookups::assetId(const QString& number) {
  return cached(assets_, number, [&] { return planned::FindAssetId(dm_, number); });
}
// Forgets every cached id, so records written since are looked up again.
void B4Lookups::clear() {
  users_.clear();
  contacts_.clear();
  projects_.clear();
  subProjects_.clear();
  assets_.clear();
}

}  // namespace bedrivo::b4import
