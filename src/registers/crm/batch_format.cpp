/*
 * Applies the chosen clean-up steps to the rows of the company or contact register and writes back
 * only what changed. The public per-value functions shape one name or phone number. Run combines
 * them into a batch. It reads the ids of the shared view once, then loads the rows by id in chunks
 * and computes each row's new values. Each changed row is written with a parameterised UPDATE
 * inside one transaction. Only a successful commit is followed by a single refresh of the view.
 * FormatCompanies and FormatContacts only choose the table, name column and phone columns that Run
 * walks.
 */
#include "registers/crm/batch_format.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/text_functions.h"
#include "registers/crm/postal_codes.h"

#include <QRegularExpression>

namespace bedrivo::crm {

// With only removeHyphens checked, formatPhonesEnabled turns false while removeBlanksEnabled stays
// true, since each flag looks at the opposite group only.
FormatBoxState FormatBoxesEnabled(const FormatOptions& c) {
  FormatBoxState s;
  s.formatPhonesEnabled = !c.removeBlanks && !c.removeHyphens;
  s.removeHyphensEnabled = !c.formatPhones;
  s.removeBlanksEnabled = !c.formatPhones;
  s.addPrefixEnabled = !c.removePrefix;
  s.removePrefixEnabled = !c.addPrefix;
  return s;
}

QString FormatCompanyName(const QString& name) {
  QString s = ProperCase(name);
  // The suffix test ignores case, so whatever case ProperCase left, the last two characters become
  // "AS" while the blank before them stays.
  if (s.endsWith(QLatin1String(" AS"), Qt::CaseInsensitive)) s.replace(s.size() - 2, 2, QStringLiteral("AS"));
  return s;
}

QString FormatContactName(const QString& name) { return ProperCase(name); }

QString RemoveDoubleBlanks(const QString& text) {
  // Only the space character counts: tabs and other whitespace are left as they are.
  static const QRegularExpression kRun(QStringLiteral(" {2,}"));
  QString s = text;
  return s.replace(kRun, QStringLiteral(" "));
}

// Removals run before formatting and the prefix is added before it is removed. With
// prefixOnlyLong, "12-34" with removeHyphens becomes "1234", which has 4 characters and gets no
// prefix; without it, any non-empty value does.
QString FormatPhoneValue(const QString& value, PhoneGrouping grouping, const FormatOptions& o, bool prefixOnlyLong) {
  QString v = value;
  if (o.removeHyphens) v.remove(QLatin1Char('-'));
  if (o.removeBlanks) v.remove(QLatin1Char(' '));
  if (o.formatPhones) v = FormatPhoneNumber(v, grouping);
  if (o.addPrefix && (prefixOnlyLong ? v.size() > 4 : !v.isEmpty())) v = AddCountryPrefix(v);
  if (o.removePrefix) v = RemoveCountryPrefix(v);
  return v;
}

namespace {

// The column name is a Latin-1 literal, converted where it is used, and grouping is passed on to
// FormatPhoneNumber.
struct PhoneColumn {
  const char* column;
  PhoneGrouping grouping;
};

// The company flag selects company name formatting, double-blank removal and the length rule for
// adding the prefix.
struct RegisterShape {
  db::Dataset* view;       // the shared table whose view is walked
  QString table;           // the table written
  QString nameColumn;
  bool company;
  QList<PhoneColumn> phones;
};

void Tell(const QString& text) { ShowFailure(text, QStringLiteral("Feil")); }

// The result keeps ok false and rows and changed at 0, with the message both shown and stored.
FormatResult Refused(const QString& text) {
  Tell(text);
  FormatResult r;
  r.error = text;
  return r;
}

// NULL reads as an empty text, so a NULL column that stays empty compares equal and is not written
// back as "".
QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

FormatResult Run(db::DatabaseModule& dm, const RegisterShape& shape, const FormatOptions& o,
                 const FormatProgress& progress) {
  db::Dataset& view = *shape.view;
  if (!view.isOpen() && !db::OpenTable(view)) return Refused(QStringLiteral("Kan ikke åpne ") + shape.table);
  if (view.isReadOnly())
    return Refused(QStringLiteral("Du har ikke skrivetilgang til ") + shape.table + QStringLiteral(": ingenting er endret."));
  // A pending edit is posted first so its values are in the table before the rows are reread by
  // id; if the post fails, nothing is done.
  if (view.isEditing() && !view.post())
    return Refused(QStringLiteral("Posten som redigeres kan ikke lagres: ") + view.lastError());
  // One look at the postal code file before the loop: one message, not one per row.
  if (o.updateCity && !PostalCodeFileReadable()) {
    // This refusal goes to the log rather than through Refused.
    FormatResult r;
    r.error = QStringLiteral("Postnummerfilen mangler: ingenting er endret.");
    WriteLog(QStringLiteral("FEIL: ") + r.error);
    return r;
  }

  const std::vector<qint64> ids = view.ids();  // captured before anything is written
  // The column order matters: the SELECT returns id in column 0, so columns[i] is read from result
  // column i + 1.
  QStringList columns{shape.nameColumn, QStringLiteral("postalcode"), QStringLiteral("city")};
  for (const PhoneColumn& p : shape.phones) columns << QString::fromLatin1(p.column);
  QStringList quoted;
  for (const QString& c : columns) quoted << db::SqlIdent(c);
  const QString select = QStringLiteral("SELECT id,") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                         db::SqlIdent(shape.table) + QStringLiteral(" WHERE id IN (");

  db::Connection& c = dm.connection();
  // Every UPDATE of the run is inside this transaction, and only the commit at the end keeps them.
  db::TransactionGuard tx(c);
  if (!tx.ok()) return Refused(QStringLiteral("Kan ikke starte transaksjon: ") + c.lastError());

  FormatResult result;
  const int total = static_cast<int>(ids.size());
  // With 1200 ids, the chunks are 0–499, 500–999 and 1000–1199, so three SELECTs are sent.
  const size_t kChunk = 500;
  for (size_t from = 0; from < ids.size(); from += kChunk) {
    QStringList idList;
    for (size_t i = from; i < std::min(ids.size(), from + kChunk); ++i) idList << db::SqlInt(ids[i]);
    db::Result rows;
    const QString sql = select + idList.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!c.query(sql, rows)) {
      WriteLog(QStringLiteral("SQL ERROR: ") + sql);
      return Refused(QStringLiteral("Formateringen stoppet: ") + c.lastError());
    }
    // A row deleted since the ids were captured is simply not returned, so rows can end below
    // total.
    for (int r = 0; r < rows.rowCount(); ++r) {
      QHash<QString, QString> before, after;
      for (int i = 0; i < columns.size(); ++i) before[columns[i]] = Text(rows.value(r, i + 1));
      after = before;
      // These are references into after, so the name and city steps edit the same entries that are
      // compared below.
      QString& name = after[shape.nameColumn];
      QString& city = after[QStringLiteral("city")];
      if (o.formatNames) name = shape.company ? FormatCompanyName(name) : FormatContactName(name);
      if (o.updateCity) {
        const QString town = CityFromPostalCode(after.value(QStringLiteral("postalcode")));
        if (!town.isEmpty()) city = town;
      }
      // Upper-casing runs after the postal lookup, so a town found there is upper-cased too.
      if (o.upperCaseCity) city = city.toUpper();
      for (const PhoneColumn& p : shape.phones) {
        QString& v = after[QString::fromLatin1(p.column)];
        // The company flag doubles as prefixOnlyLong: company numbers need more than 4 characters
        // for a prefix, while any non-empty contact number gets one.
        v = FormatPhoneValue(v, p.grouping, o, shape.company);
      }
      // This runs after name formatting and only for companies, and it runs even when formatNames
      // is off.
      if (shape.company && o.removeDoubleBlanks) name = RemoveDoubleBlanks(name);

      QStringList sets;
      QVariantList params;
      for (const QString& col : columns) {
        // Only columns whose text differs are set, and a row with none is neither updated nor
        // counted in changed.
        if (after[col] == before[col]) continue;
        sets << db::SqlIdent(col) + QStringLiteral("=?");
        params << after[col];
      }
      if (!sets.isEmpty()) {
        // The id goes last to match the single placeholder in WHERE id=?.
        params << rows.value(r, 0);
        const QString update = QStringLiteral("UPDATE ") + db::SqlIdent(shape.table) + QStringLiteral(" SET ") +
                               sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE id=?");
        if (!c.execParams(update, params)) {
          WriteLog(QStringLiteral("SQL ERROR: ") + update);
          return Refused(QStringLiteral("Formateringen stoppet, ingenting er endret: ") + c.lastError());
        }
        ++result.changed;
      }
      ++result.rows;
      if (progress) progress(result.rows, total);
    }
  }
  if (!tx.commit()) return Refused(QStringLiteral("Formateringen kunne ikke lagres: ") + c.lastError());
  // The view is refreshed once, after a successful commit, and not per row.
  view.refresh();
  result.ok = true;
  WriteLog(QStringLiteral("Formaterte %1 av %2 poster i %3").arg(result.changed).arg(result.rows).arg(shape.table));
  return result;
}

}  // namespace

FormatResult FormatCompanies(db::DatabaseModule& dm, const FormatOptions& options, const FormatProgress& progress) {
  const RegisterShape shape{&dm.CompanyTable(), QStringLiteral("company"), QStringLiteral("companyname"), true,
                            {{"phone", PhoneGrouping::Landline}, {"telefax", PhoneGrouping::Landline}}};
  return Run(dm, shape, options, progress);
}

FormatResult FormatContacts(db::DatabaseModule& dm, const FormatOptions& options, const FormatProgress& progress) {
  const RegisterShape shape{&dm.ContactQuery(), QStringLiteral("contact"), QStringLiteral("realname"), false,
                            {{"internalphone", PhoneGrouping::Landline},
                             {"homephone", PhoneGrouping::Landline},
                             {"mobilephone", PhoneGrouping::Mobile}}};
  return Run(dm, shape, options, progress);
}

}  // namespace bedrivo::crm
