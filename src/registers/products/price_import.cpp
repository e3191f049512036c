/*
 * Reads fixed-column supplier files into a stock product table and runs bulk price changes there.
 * For a price list, readLines decodes the file, DecodePriceLine cuts each line into fields by the
 * layout, and ImportPriceList collects the lines into batches of up to 1000 codes. Its flush step
 * decides, per ImportChoice, which lines are written, and PriceListStatement sends them as one
 * multi-row INSERT. A discount list sends one UPDATE per line and then recalculates all products.
 * Both imports run inside one TransactionGuard, so a failure or a cancel through the progress
 * callback returns before the commit. BuildPriceUpdate turns the ticked fields of a PriceUpdate
 * into a single UPDATE, and RunPriceUpdate executes it.
 */
#include "registers/products/price_import.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/encodings.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/text_functions.h"
#include "registers/products/recalculate_products.h"
#include "registers/products/stock_tables.h"

#include <QSet>
#include <QThread>

namespace bedrivo::products {

using namespace Qt::StringLiterals;

namespace {

// Lines per statement: large enough that the round trips do not dominate.
constexpr int kBatch = 1000;

// Needs exactly `count` comma-separated parts, each "pos:len" with both numbers from 1 to 10000.
// For example, "5:7,19:52" with count 2 appends {5,7} and {19,52}. Everything after the first
// colon is the length, so "5:7:9" fails. On failure `out` may hold some pairs, and callers use it
// only on true.
bool parsePairs(const QString& text, int count, QList<FieldPos>* out, QString* error) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != count) {
    *error = u"Feltposisjonene \""_s + text + u"\" må være %1 par pos:lengde"_s.arg(count);
    return false;
  }
  for (const QString& p : parts) {
    bool okPos = false, okLen = false;
    const int pos = p.section(QLatin1Char(':'), 0, 0).trimmed().toInt(&okPos);
    const int len = p.section(QLatin1Char(':'), 1).trimmed().toInt(&okLen);
    if (!okPos || !okLen || pos < 1 || len < 1 || pos > 10000 || len > 10000) {
      *error = u"Feil i feltposisjon \""_s + p + u"\""_s;
      return false;
    }
    out->append({pos, len});
  }
  return true;
}

// "standard" (the layout's defaults) or one "pos:length" pair per field, in the order given.
template <typename Layout>
bool layoutFromText(const QString& text, Layout* layout, std::initializer_list<FieldPos Layout::*> fields,
                    QString* error) {
  // A default Layout carries the standard positions, so "standard" (in any case, with blanks
  // around it) keeps them. `*layout` is written only on success, so a bad text leaves the caller's
  // layout untouched.
  Layout l;
  if (text.trimmed().compare(u"standard"_s, Qt::CaseInsensitive) != 0) {
    QList<FieldPos> f;
    if (!parsePairs(text, static_cast<int>(fields.size()), &f, error)) return false;
    int i = 0;
    // The i-th pair goes to the i-th member pointer. parsePairs has already checked that there are
    // as many pairs as members.
    for (FieldPos Layout::*field : fields) l.*field = f[i++];
  }
  *layout = l;
  return true;
}

// A number field: empty or without digits is 0; what remains must be a decimal number.
bool readNumber(const QString& raw, double* value, QString* error) {
  // The parser's own reason is dropped. The message quotes the raw field as typed, not the cleaned
  // text.
  const QString clean = CleanNumberText(raw);
  QString why;
  if (ParseInputNumber(clean, value, &why)) return true;
  *error = u"\""_s + raw.trimmed() + u"\" er ikke et desimaltall"_s;
  return false;
}

// The file's lines, without their line ends; a last empty line is no line.
bool readLines(const QString& file, QStringList* lines, QString* error) {
  QByteArray bytes;
  // Files above kMaxImportFile are refused here. The bytes and the decoded text are cleared once
  // split, so a large file is not held in memory two or three times.
  if (!ReadFileLimited(file, kMaxImportFile, &bytes, error)) return false;
  QString text = DecodeText(bytes);
  bytes.clear();
  *lines = text.split(QLatin1Char('\n'));
  text.clear();
  // Splitting on '\n' and then dropping a trailing '\r' handles both LF and CRLF files. Blank
  // lines stay in the list, so index + 1 is the file's line number.
  for (QString& l : *lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // Only one trailing empty entry is removed: the one a final line end produces.
  if (!lines->isEmpty() && lines->last().isEmpty()) lines->removeLast();
  return true;
}

// The checks before an import: a stock table, a readable file (its lines in *lines).
bool prepareImport(db::Connection& c, const QString& table, const QString& file, QStringList* lines,
                   ImportSummary* s) {
  s->error = StockTableProblem(c, table);
  // The file is read only when the table passes the check. Either problem ends up in s->error.
  return s->error.isEmpty() && readLines(file, lines, &s->error);
}

void skip(ImportSummary* s, int lineNo, const QString& why) {
  ++s->skipped;
  const QString reason = u"linje %1: "_s.arg(lineNo) + why;
  // Every skip is counted and logged, but the summary keeps at most 1000 reasons, so a bad file
  // cannot grow the list without bound.
  if (s->reasons.size() < 1000) s->reasons << reason;
  WriteLog(u"ADVARSEL: import hoppet over "_s + reason);
}

bool run(db::Connection& c, const QString& sql, QString* error) {
  if (VerboseLogging()) WriteLog(sql);
  if (c.exec(sql)) return true;
  // Batch statements can be very long, so the failure log keeps only their first 2000 characters.
  WriteLog(u"SQL ERROR: "_s + sql.left(2000));
  WriteLog(u"DB: "_s + c.lastError());
  *error = c.lastError();
  return false;
}

// Which lines of the batch name an existing product (their indexes), compared by the
// server with the column's own collation.
bool existingIndexes(db::Connection& c, const QString& table, const QList<PriceLine>& batch, bool lock,
                     QSet<int>* found, QString* error) {
  QStringList rows;
  rows.reserve(batch.size());
  for (int i = 0; i < batch.size(); ++i)
    rows << (i == 0 ? u"SELECT 0 AS i, "_s + db::SqlText(batch[i].code) + u" AS c"_s
                    : u"SELECT "_s + QString::number(i) + u", "_s + db::SqlText(batch[i].code));
  // DISTINCT keeps each index once even when several product rows match one code. FOR UPDATE locks
  // the matched rows until the transaction ends. This is asked for only when the import will
  // write.
  const QString sql = u"SELECT DISTINCT s.i FROM ("_s + rows.join(u" UNION ALL "_s) + u") AS s JOIN "_s +
                      db::SqlIdent(table) + u" AS t ON t.productcode = s.c COLLATE utf8mb4_danish_ci"_s +
                      (lock ? u" FOR UPDATE"_s : QString());
  db::Result r;
  if (!c.query(sql, r)) {
    *error = c.lastError();
    return false;
  }
  for (int i = 0; i < r.rowCount(); ++i) found->insert(r.value(i, 0).toInt());
  return true;
}

}  // namespace

QString CutField(const QString& line, FieldPos field) {
  // A position past the end of the line gives an empty field. mid() shortens the length on a short
  // line. For example, line "abc" with {2,5} gives "bc".
  if (field.pos < 1 || field.length < 1 || field.pos > line.size()) return QString();
  return TrimRight(line.mid(field.pos - 1, field.length));
}

// The member order here must match both PriceListLayoutText and the documented order code, text,
// price, unit, group.
bool PriceListLayoutFromText(const QString& text, PriceListLayout* layout, QString* error) {
  return layoutFromText(text, layout,
                        {&PriceListLayout::code, &PriceListLayout::text, &PriceListLayout::price, &PriceListLayout::unit,
                         &PriceListLayout::group},
                        error);
}

// Always writes five explicit pairs, never "standard". The defaults give
// "5:7,19:52,74:9,71:3,83:5".
QString PriceListLayoutText(const PriceListLayout& l) {
  QStringList parts;
  for (const FieldPos& f : {l.code, l.text, l.price, l.unit, l.group}) parts << u"%1:%2"_s.arg(f.pos).arg(f.length);
  return parts.join(QLatin1Char(','));
}

PriceLine DecodePriceLine(const QString& raw, const PriceListLayout& layout, bool fixDosLetters) {
  QString line = fixDosLetters ? FixDosLetters(raw) : raw;
  // One character is swapped for one, so the field positions of the line stay where they were.
  line.replace(QLatin1Char('\''), QChar(0x00B4));
  PriceLine p;
  p.code = CutField(line, layout.code);
  p.text = CutField(line, layout.text);
  p.unit = CutField(line, layout.unit);
  p.group = CutField(line, layout.group);
  // The price is the only field that can fail. Its message lands in p.error, which the importer
  // checks before anything else.
  readNumber(CutField(line, layout.price), &p.price, &p.error);
  return p;
}

// The texts are listed in the order of the ImportChoice enumerators.
QStringList ImportChoiceTexts() {
  return {u"Oppdater priser på eksisterende"_s, u"Oppdater priser på eksisterende, og legg til nye"_s,
          u"Importer alle på nytt"_s};
}

// `*choice` is left unchanged when the name is not known.
bool ImportChoiceFromName(const QString& name, ImportChoice* choice) {
  if (name == u"update"_s) *choice = ImportChoice::UpdateExisting;
  else if (name == u"add"_s) *choice = ImportChoice::UpdateAndAdd;
  else if (name == u"all"_s) *choice = ImportChoice::ImportAll;
  else return false;
  return true;
}

QString PriceListStatement(ImportChoice choice, const QString& table, const QList<PriceLine>& lines, int vendor,
                           bool updateText) {
  if (lines.isEmpty()) return QString();
  const CurrentUserValues& u = App().user;
  // The current user id fills both `user` and `user_created`. The string closes each row's
  // parenthesis.
  const QString owners = u",%1,%2,%3)"_s.arg(db::SqlInt(u.CurrentUserId), db::SqlInt(u.CurrentGroupId),
                                               db::SqlInt(u.CurrentUserId));
  QString sql = u"INSERT INTO "_s + db::SqlIdent(table) +
                u" (productcode,producttext,cost,piece,productgroup,vendor,user,usergroup,user_created) VALUES "_s;
  // About 120 characters are reserved per row, so appending a batch of 1000 rows does not keep
  // reallocating.
  sql.reserve(sql.size() + lines.size() * 120);
  for (int i = 0; i < lines.size(); ++i) {
    const PriceLine& l = lines[i];
    if (i) sql += QLatin1Char(',');
    sql += QLatin1Char('(') + db::SqlText(l.code) + QLatin1Char(',') + db::SqlText(l.text) + QLatin1Char(',') +
           db::SqlNumber(l.price) + QLatin1Char(',') + db::SqlText(l.unit) + QLatin1Char(',') + db::SqlText(l.group) +
           QLatin1Char(',') + db::SqlInt(vendor) + owners;
  }
  if (choice != ImportChoice::ImportAll) {
    // On a key clash, VALUES(cost) takes the cost the row would have been inserted with. Vendor,
    // owners, unit and group of an existing product stay as they were, and so does its text unless
    // updateText is set.
    sql += u" ON DUPLICATE KEY UPDATE cost=VALUES(cost)"_s;
    if (updateText) sql += u", producttext=VALUES(producttext)"_s;
  }
  return sql;
}

QString ImportSummary::text() const {
  return u"Lest: %1, nye: %2, oppdatert: %3, hoppet over: %4"_s.arg(read).arg(inserted).arg(updated).arg(skipped);
}

bool PreviewPriceList(const QString& file, const PriceListLayout& layout, bool fixDosLetters, PriceLine* line,
                      QString* error) {
  QStringList lines;
  if (!readLines(file, &lines, error)) return false;
  *line = DecodePriceLine(lines.value(0), layout, fixDosLetters);
  return true;
}

bool ImportPriceList(db::Connection& c, const QString& file, const PriceImportOptions& o, ImportSummary* s,
                     const ImportProgress& progress) {
  *s = ImportSummary();
  db::Result r;
  // A failed query and a missing company both give the "does not exist" message with the id. A
  // vendor of 0 or below gets the "choose a supplier" message instead.
  if (o.vendor <= 0 || !c.queryParams(u"SELECT id FROM company WHERE id=?"_s, {o.vendor}, r) || r.rowCount() == 0) {
    s->error = o.vendor <= 0 ? u"Velg leverandør før importen"_s
                             : u"Leverandøren med id %1 finnes ikke"_s.arg(o.vendor);
    return false;
  }
  QStringList lines;
  if (!prepareImport(c, o.table, file, &lines, s)) return false;
  // Every return before tx.commit() leaves the guard to roll back whatever the batches wrote.
  db::TransactionGuard tx(c);
  if (!tx.ok()) {
    s->error = c.lastError();
    return false;
  }
  WriteLog(u"Importerer prisliste "_s + file + u" til "_s + o.table);
  QList<PriceLine> batch;
  QList<int> batchLines;
  QSet<QString> batchCodes;
  // `batch` and `batchLines` run in parallel: the line at index i came from file line
  // batchLines[i]. The lambda clears the three lists only after a successful write.
  const auto flush = [&]() -> bool {
    if (batch.isEmpty()) return true;
    QSet<int> existing;
    if (o.choice == ImportChoice::UpdateAndAdd) {
      // Only the count matters here: the statement itself decides per row.
      QStringList codes;
      for (const PriceLine& l : batch) codes << db::SqlText(l.code);
      db::Result n;
      // This IN comparison only counts matches. For example, 1000 lines with 600 matches add 600
      // to updated and 400 to inserted. In a dry run the counts are kept and nothing is sent.
      if (!c.query(u"SELECT COUNT(*) FROM "_s + db::SqlIdent(o.table) + u" WHERE productcode IN ("_s +
                       codes.join(QLatin1Char(',')) + u")"_s,
                   n)) {
        s->error = c.lastError();
        return false;
      }
      const int found = n.value(0, 0).toInt();
      s->updated += found;
      s->inserted += static_cast<int>(batch.size()) - found;
      if (!o.dryRun && !run(c, PriceListStatement(o.choice, o.table, batch, o.vendor, o.updateText), &s->error))
        return false;
    } else {
      // Existence is decided per line here, because UpdateExisting must drop unknown codes and
      // ImportAll must drop known ones before the INSERT.
      if (!existingIndexes(c, o.table, batch, !o.dryRun, &existing, &s->error)) return false;
      QList<PriceLine> chosen;
      for (int i = 0; i < batch.size(); ++i) {
        const bool exists = existing.contains(i);
        if (o.choice == ImportChoice::UpdateExisting && !exists) {
          skip(s, batchLines[i], u"ukjent varenummer "_s + batch[i].code);
        } else if (o.choice == ImportChoice::ImportAll && exists) {
          skip(s, batchLines[i], u"varenummer finnes fra før "_s + batch[i].code);
        } else {
          chosen << batch[i];
        }
      }
      (o.choice == ImportChoice::UpdateExisting ? s->updated : s->inserted) += static_cast<int>(chosen.size());
      if (!o.dryRun && !run(c, PriceListStatement(o.choice, o.table, chosen, o.vendor, o.updateText), &s->error))
        return false;
    }
    batch.clear();
    batchLines.clear();
    batchCodes.clear();
    return true;
  };

  const qint64 total = lines.size();
  for (qint64 i = 0; i < total; ++i) {
    const QString& raw = lines[i];
    // Blank or whitespace-only lines are neither read nor skipped, but they still advance the line
    // number.
    if (raw.trimmed().isEmpty()) continue;
    ++s->read;
    const int lineNo = static_cast<int>(i + 1);
    PriceLine p = DecodePriceLine(raw, o.layout, o.fixDosLetters);
    if (!p.error.isEmpty()) {
      skip(s, lineNo, p.error);
      continue;
    }
    if (p.code.trimmed().isEmpty()) {
      skip(s, lineNo, u"tomt varenummer"_s);
      continue;
    }
    // The same code twice in one statement: the first goes in before the second.
    const QString key = p.code.toCaseFolded();
    // Case-folding makes "abc" and "ABC" the same key, so the second one also forces the earlier
    // batch to be written first.
    if (batchCodes.contains(key) && !flush()) return false;
    batchCodes.insert(key);
    batch << std::move(p);
    batchLines << lineNo;
    if (batch.size() >= kBatch) {
      if (!flush()) return false;
      // Progress is reported only after each full batch, with the count of file lines (including
      // blank ones) processed so far.
      if (progress && !progress(i + 1, total)) {
        s->cancelled = true;
        s->error = u"Importen er avbrutt, ingenting er lagret"_s;
        return false;
      }
    }
  }
  if (!flush()) return false;
  // The final callback can still cancel after the last batch, and nothing is committed in that
  // case.
  if (progress && !progress(total, total)) {
    s->cancelled = true;
    s->error = u"Importen er avbrutt, ingenting er lagret"_s;
    return false;
  }
  if (o.dryRun) {
    WriteLog(u"Test av prisliste: "_s + s->text());
    return true;  // the guard rolls back the locks it never needed
  }
  if (!tx.commit()) {
    s->error = c.lastError();
    return false;
  }
  WriteLog(u"Prisliste importert: "_s + s->text());
  return true;
}

bool DiscountLayoutFromText(const QString& text, DiscountLayout* layout, QString* error) {
  return layoutFromText(
      text, layout, {&DiscountLayout::code, &DiscountLayout::discount, &DiscountLayout::type, &DiscountLayout::group},
      error);
}

DiscountLine DecodeDiscountLine(const QString& raw, const DiscountLayout& layout) {
  QString line = raw;
  // The swap runs over the whole line before cutting, so "12,5" reads as 12.5. Any comma in the
  // code or group field becomes a point too.
  line.replace(QLatin1Char(','), QLatin1Char('.'));
  DiscountLine d;
  d.code = CutField(line, layout.code);
  d.group = CutField(line, layout.group);
  // The type field is right-trimmed and compared exactly, so "G" with trailing blanks counts as a
  // group discount, while a lowercase "g" is a product discount.
  d.groupDiscount = CutField(line, layout.type) == u"G"_s;
  readNumber(CutField(line, layout.discount), &d.discount, &d.error);
  return d;
}

bool ImportDiscounts(db::DatabaseModule& dm, const QString& file, const DiscountLayout& layout, int pauseMs,
                     ImportSummary* s, const ImportProgress& progress) {
  *s = ImportSummary();
  db::Connection& c = dm.connection();
  const QString table = dm.ProductTable().tableName();
  QStringList lines;
  if (!prepareImport(c, table, file, &lines, s)) return false;
  db::TransactionGuard tx(c);
  if (!tx.ok()) {
    s->error = c.lastError();
    return false;
  }
  const auto cancelled = [&] {
    s->cancelled = true;
    s->error = u"Importen er avbrutt, ingenting er lagret"_s;
    return false;
  };
  const qint64 total = lines.size();
  for (qint64 i = 0; i < total; ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    ++s->read;
    const int lineNo = static_cast<int>(i + 1);
    const DiscountLine d = DecodeDiscountLine(lines[i], layout);
    // A group line is keyed by its group field and a product line by its code field. With the
    // standard layout both fields cover the same columns.
    const QString key = d.groupDiscount ? d.group : d.code;
    if (!d.error.isEmpty()) {
      skip(s, lineNo, d.error);
      continue;
    }
    if (key.trimmed().isEmpty()) {
      skip(s, lineNo, d.groupDiscount ? u"tom varegruppe"_s : u"tomt varenummer"_s);
      continue;
    }
    const QString sql = u"UPDATE "_s + db::SqlIdent(table) + u" SET discount="_s + db::SqlNumber(d.discount) +
                        (d.groupDiscount ? u" WHERE productgroup="_s : u" WHERE productcode="_s) + db::SqlText(key);
    if (!run(c, sql, &s->error)) return false;
    // A group discount can change many rows, and all of them are added to the count.
    s->updated += static_cast<int>(c.affectedRows());
    if (c.affectedRows() == 0 && !d.groupDiscount) {
      // Unchanged or unknown: only an unknown code is worth a line in the log.
      db::Result r;
      // Unknown groups and a failed lookup are not reported. Only a product code confirmed absent
      // becomes a skipped line.
      if (c.queryParams(u"SELECT 1 FROM "_s + db::SqlIdent(table) + u" WHERE productcode=? LIMIT 1"_s, {key}, r) &&
          r.rowCount() == 0)
        skip(s, lineNo, u"ukjent varenummer "_s + key);
    }
    // The pause is taken in 50 ms steps, calling progress after each one. A cancel is therefore
    // seen within about 50 ms; a pause of 2000 ms makes 40 calls.
    for (int waited = 0; waited < pauseMs; waited += 50) {
      QThread::msleep(50);
      if (progress && !progress(i + 1, total)) return cancelled();
    }
    // Without a pause, progress is reported at line indexes 0, 200, 400 and so on, blank lines
    // included.
    if (progress && (i % 200 == 0) && !progress(i + 1, total)) return cancelled();
  }
  if (progress && !progress(total, total)) return cancelled();
  // Cost and price follow the new discounts, in the same transaction.
  if (!RecalculateAllProducts(dm)) {
    s->error = u"Rekalkuleringen feilet"_s;
    return false;
  }
  if (!tx.commit()) {
    s->error = c.lastError();
    return false;
  }
  // The refresh comes after the commit so the open product list shows the new discounts and
  // prices.
  dm.ProductTable().refresh();
  WriteLog(u"Rabattliste importert: "_s + s->text());
  return true;
}

bool BuildPriceUpdate(const PriceUpdate& u, const QString& table, QString* sql, QString* error) {
  // `text` refers into `u`, so the table must not outlive the PriceUpdate. Each `assign` holds a
  // %1 for the value. For example, a cost percent of 10 makes cost=cost+(cost*(10/100)), which is
  // 1.1 times the old cost.
  struct Field {
    bool on;
    const QString& text;
    const char* label;
    const char* assign;
  } fields[] = {
      {u.adjustCost, u.costPercent, "Juster innpris (%)", "cost=cost+(cost*(%1/100))"},
      {u.setDiscount, u.discount, "Sett rabatt i %", "discount=%1"},
      {u.setDirectCost, u.directCost, "Sett direktekostnad", "direct_cost=%1"},
      {u.setFreight, u.freight, "Sett frakt i kroner", "freight=%1"},
      {u.setAddPercent, u.addPercent, "Sett påslag i %", "addpercent=%1"},
      {u.setAddSum, u.addSum, "Sett påslag i kroner", "addsum=%1"},
      {u.setVatCode, u.vatCode, "Sett momskode", "vatcode=%1"},
  };
  QStringList assignments;
  for (const Field& f : fields) {
    if (!f.on) continue;
    double v = 0;
    QString why;
    // An empty box reads as 0. Any other text must parse strictly, and the error names the field's
    // label.
    if (!ParseInputNumber(f.text.trimmed().isEmpty() ? u"0"_s : f.text, &v, &why)) {
      *error = QString::fromUtf8(f.label) + u": "_s + why;
      return false;
    }
    // The VAT entry is recognised by its pointer being that of fields[6], so it must stay the last
    // entry. Its value must be a whole number from 0 to 4; 2.5 or 5 is refused.
    if (f.assign == fields[6].assign && (v != static_cast<int>(v) || v < 0 || v > 4)) {
      *error = u"Momskoden må være 0, 1, 2, 3 eller 4, ikke "_s + f.text;
      return false;
    }
    assignments << QString::fromLatin1(f.assign).arg(db::SqlNumber(v));
  }
  // The checks run in this order: bad values first, then nothing ticked, then a missing supplier.
  if (assignments.isEmpty()) {
    *error = QString::fromUtf8(kNothingToUpdate);
    return false;
  }
  if (u.byVendor && u.vendor <= 0) {
    *error = u"Velg leverandør for \"Gjelder leverandør\""_s;
    return false;
  }
  QString where;
  if (u.byGroup) where = u" WHERE productgroup="_s + db::SqlText(u.group);
  // Group and supplier combine with AND. With neither filter the UPDATE covers the whole table.
  if (u.byVendor) where += (where.isEmpty() ? u" WHERE vendor="_s : u" AND vendor="_s) + db::SqlInt(u.vendor);
  *sql = u"UPDATE "_s + db::SqlIdent(table) + u" set "_s + assignments.join(QLatin1Char(',')) + where;
  return true;
}

bool RunPriceUpdate(db::DatabaseModule& dm, const PriceUpdate& update, QString* error, qint64* changed) {
  db::Dataset& products = dm.ProductTable();
  QString sql;
  // A table that fails the stock check stops the update before anything is built or logged.
  const QString problem = StockTableProblem(dm.connection(), products.tableName());
  if (!problem.isEmpty()) {
    *error = problem;
    return false;
  }
  const bool built = BuildPriceUpdate(update, products.tableName(), &sql, error);
  bool ok = built;
  if (built) {
    WriteLog(u"PRISJUSTERING: "_s + sql);
    db::Connection& c = dm.connection();
    db::TransactionGuard tx(c);
    ok = tx.ok() && c.exec(sql);
    // `*changed` gets the affected row count only when the statement ran, and 0 otherwise.
    if (changed) *changed = ok ? static_cast<qint64>(c.affectedRows()) : 0;
    ok = ok && tx.commit();
    if (!ok) {
      *error = c.lastError();
      WriteLog(u"SQL ERROR: "_s + sql);
    }
  }
  if (products.isOpen()) products.refresh();
  return ok;
}

}  // namespace bedrivo::products
