// Supplier price lists and discount lists in fixed columns, and the bulk price update: the
// field cutter and line decoder, the statements per import choice, the import rules
// against the database (counts, text updates, skips, cancel, another stock table).
#include "../sales/lines_fixture.h"
#include "foundation/encodings.h"
#include "foundation/text_functions.h"
#include "registers/products/price_import.h"
#include "registers/products/stock_tables.h"

#include <QCryptographicHash>
#include <QFile>

using namespace bedrivo;
using namespace bedrivo::products;
using namespace Qt::StringLiterals;

namespace {

// A price-list line with the fields at the default positions: code 5/7, text 19/52,
// unit 71/3, price 74/9, group 83/5.
QString priceLine(const QString& code, const QString& text, const QString& price, const QString& unit = u"STK"_s,
                  const QString& group = u"EL"_s) {
  // Starts from 100 blanks and lays each value at its 1-based column, cut to the field length.
  // replace swaps out exactly as many characters as it puts in, so the line stays 100 long and
  // later fields keep their columns; "1234567" at 5/7 fills columns 5 to 11. Trailing blanks are
  // trimmed at the end, so an empty group or unit shortens the line.
  QString l(100, QLatin1Char(' '));
  const auto put = [&l](int pos, int len, const QString& v) { l.replace(pos - 1, std::min<int>(len, v.size()), v.left(len)); };
  put(5, 7, code);
  put(19, 52, text);
  put(71, 3, unit);
  put(74, 9, price);
  put(83, 5, group);
  return TrimRight(l);
}

// Positions count from 1, and the field is cut from the line as it stands. Trailing blanks go and
// leading ones stay; a field past the end, or with position or length 0, gives an empty string.
TEST(PriceListCutter, FieldsAreCutFromTheLineAsItIs) {
  struct Case {
    const char* name;
    const char* line;
    int pos, len;
    const char* expected;
  } cases[] = {
      {"inside the line", "ABCDEFGH", 2, 3, "BCD"},
      {"trailing blanks go", "AB  CD", 1, 4, "AB"},
      {"leading blanks stay", "A  BC", 2, 3, "  B"},
      {"a short line gives what is there", "ABC", 2, 10, "BC"},
      {"a line that ends before the field", "ABC", 4, 2, ""},
      {"position 0 is no field", "ABC", 0, 2, ""},
      {"length 0 is no field", "ABC", 1, 0, ""},
      {"letters beyond ASCII count as one", "ÆØÅ123", 3, 2, "Å1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutField(QString::fromUtf8(c.line), {c.pos, c.len}), QString::fromUtf8(c.expected));
  }
}

// Each case gives the code and text the decoder must produce, the price when it accepts the line,
// and whether it refuses the line by filling error.
TEST(PriceListDecoder, LinesBecomeProductsOrAreRefused) {
  struct Case {
    const char* name;
    QString line;
    bool fixDos;
    const char* code, *text;
    double price;
    bool refused;
  } cases[] = {
      {"a whole line", priceLine(u"1234567"_s, u"Kabel 3x1,5"_s, u"   125.50"_s), false, "1234567", "Kabel 3x1,5",
       125.5, false},
      {"decimal comma", priceLine(u"A1"_s, u"Rør"_s, u"12,5"_s), false, "A1", "Rør", 12.5, false},
      {"blanks between thousands", priceLine(u"A1"_s, u"X"_s, u"1 234,50"_s), false, "A1", "X", 1234.5, false},
      {"apostrophe becomes the acute accent", priceLine(u"A2"_s, u"12' rør"_s, u"1"_s), false, "A2",
       "12\u00B4 rør", 1, false},
      {"too short for the price: 0", u"    A3"_s + QString(12, QLatin1Char(' ')) + u"Kort"_s, false, "A3", "Kort", 0, false},
      {"letters only: 0", priceLine(u"A4"_s, u"X"_s, u"pris"_s), false, "A4", "X", 0, false},
      {"two decimal points: refused", priceLine(u"A5"_s, u"X"_s, u"1.234,50"_s), false, "A5", "X", 0, true},
      {"two signs: refused", priceLine(u"A6"_s, u"X"_s, u"12-3"_s), false, "A6", "X", 0, true},
      {"DOS letters repaired", priceLine(u"A7"_s, u"Bl\u2020 m\u203Abel"_s, u"5"_s), true, "A7", "Blå møbel", 5,
       false},
      {"DOS letters left alone unless asked", priceLine(u"A7"_s, u"Bl\u2020"_s, u"5"_s), false, "A7", "Bl\u2020",
       5, false},
      // Positions count from the start of the line, not from its first letter.
      {"leading blanks keep the columns", u" "_s + priceLine(u"B1"_s, u"X"_s, u"1"_s), false, " B1", " X", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // fixDos asks for the DOS letters to be repaired; without it the same characters are kept as
    // they are.
    const PriceLine p = DecodePriceLine(c.line, PriceListLayout(), c.fixDos);
    EXPECT_EQ(p.code, QString::fromUtf8(c.code));
    // Only the start of the text is compared, up to the expected length.
    EXPECT_EQ(p.text.left(QString::fromUtf8(c.text).size()), QString::fromUtf8(c.text));
    // The price of a refused line is not checked.
    if (!c.refused) {
      EXPECT_DOUBLE_EQ(p.price, c.price);
    }
    EXPECT_EQ(!p.error.isEmpty(), c.refused) << p.error.toStdString();
  }
  // The group comes from columns 83/5, here "VVS".
  EXPECT_EQ(DecodePriceLine(priceLine(u"A"_s, u"T"_s, u"1"_s, u"M"_s, u"VVS"_s), PriceListLayout(), false).group,
            u"VVS"_s);
}

TEST(PriceListDecoder, LayoutsAreReadStrictly) {
  PriceListLayout l;
  QString error;
  // A layout is five position:length pairs in the order code, text, price, unit, group, and
  // PriceListLayoutText writes it back unchanged. "standard" gives the default columns that
  // priceLine uses.
  ASSERT_TRUE(PriceListLayoutFromText(u"1:3,4:10,20:6,14:3,26:4"_s, &l, &error)) << error.toStdString();
  EXPECT_EQ(PriceListLayoutText(l), u"1:3,4:10,20:6,14:3,26:4"_s);
  ASSERT_TRUE(PriceListLayoutFromText(u"standard"_s, &l, &error));
  EXPECT_EQ(PriceListLayoutText(l), u"5:7,19:52,74:9,71:3,83:5"_s);
  // These are refused: four pairs, a letter, position 0, a negative length and an empty text. Each
  // refusal must leave an error text.
  for (const char* bad : {"1:3,4:10", "1:3,4:10,20:6,14:3,x:4", "0:3,4:10,20:6,14:3,26:4", "1:3,4:-1,20:6,14:3,26:4", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(PriceListLayoutFromText(QString::fromLatin1(bad), &l, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  DiscountLayout d;
  // Three pairs are refused for a discount layout as well.
  EXPECT_FALSE(DiscountLayoutFromText(u"1:2,3:4,5:6"_s, &d, &error));
}

TEST(DiscountDecoder, TypeGMarksAGroupAndCommasArePoints) {
  struct Case {
    const char* name;
    const char* line;
    bool group;
    const char* key;
    double discount;
  } cases[] = {
      {"product discount", "      P-100   12.5  N", false, "P-100", 12.5},
      {"decimal comma", "      P-100   12,5  N", false, "P-100", 12.5},
      {"group discount", "      EL      30    G", true, "EL", 30},
      {"lower-case g is a product", "      EL      30    g", false, "EL", 30},
      {"no type is a product", "      P-1     5", false, "P-1", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the default discount layout, an upper-case type "G" files the key as a group, while "g"
    // or a missing type makes it a product code. A decimal comma reads as a point.
    const DiscountLine d = DecodeDiscountLine(QString::fromUtf8(c.line), DiscountLayout());
    EXPECT_EQ(d.groupDiscount, c.group);
    EXPECT_EQ(d.groupDiscount ? d.group : d.code, QString::fromUtf8(c.key));
    EXPECT_DOUBLE_EQ(d.discount, c.discount);
    EXPECT_TRUE(d.error.isEmpty());
  }
}

TEST(PriceListStatements, EachChoiceWritesWhatItMust) {
  // A single line, with vendor 7 passed below.
  const QList<PriceLine> lines{{u"P1"_s, u"Tekst"_s, u"STK"_s, u"EL"_s, 10, {}}};
  struct Case {
    ImportChoice choice;
    bool updateText;
    bool upsert, text;
  } cases[] = {
      {ImportChoice::UpdateExisting, false, true, false}, {ImportChoice::UpdateExisting, true, true, true},
      {ImportChoice::UpdateAndAdd, false, true, false},   {ImportChoice::UpdateAndAdd, true, true, true},
      {ImportChoice::ImportAll, false, false, false},     {ImportChoice::ImportAll, true, false, false},
  };
  // Every choice writes one INSERT that carries the supplier. Both update choices add ON DUPLICATE
  // KEY UPDATE for the cost, and for the text only when updateText is asked. ImportAll writes
  // neither, even with updateText.
  for (const Case& c : cases) {
    const QString sql = PriceListStatement(c.choice, u"lager2"_s, lines, 7, c.updateText);
    SCOPED_TRACE(sql.toStdString());
    EXPECT_TRUE(sql.startsWith(u"INSERT INTO `lager2` (productcode,producttext,cost,piece,productgroup,vendor"_s));
    EXPECT_TRUE(sql.contains(u"('P1','Tekst',10,'STK','EL',7,"_s));
    EXPECT_EQ(sql.contains(u"ON DUPLICATE KEY UPDATE cost=VALUES(cost)"_s), c.upsert);
    EXPECT_EQ(sql.contains(u"producttext=VALUES(producttext)"_s), c.text);
  }
  // No lines give no statement at all.
  EXPECT_TRUE(PriceListStatement(ImportChoice::UpdateAndAdd, u"product"_s, {}, 7, false).isEmpty());
}

TEST(PriceUpdateBuilder, TickedBoxesMakeTheStatement) {
  struct Case {
    const char* name;
    PriceUpdate u;
    const char* sql;  // empty: refused
  } cases[] = {
      {"ten percent on a group", [] { PriceUpdate u; u.adjustCost = true; u.costPercent = u"10"_s; u.byGroup = true; u.group = u"EL"_s; return u; }(),
       "UPDATE `product` set cost=cost+(cost*(10/100)) WHERE productgroup='EL'"},
      {"several boxes in their order", [] { PriceUpdate u; u.setVatCode = true; u.vatCode = u"1"_s; u.setDiscount = true; u.discount = u"12,5"_s; u.setFreight = true; u.freight = u"3"_s; return u; }(),
       "UPDATE `product` set discount=12.5,freight=3,vatcode=1"},
      {"group and supplier", [] { PriceUpdate u; u.setAddSum = true; u.addSum = u"5"_s; u.byGroup = true; u.group = u"O'Neil"_s; u.byVendor = true; u.vendor = 12; return u; }(),
       "UPDATE `product` set addsum=5 WHERE productgroup='O\\'Neil' AND vendor=12"},
      {"supplier alone", [] { PriceUpdate u; u.setAddPercent = true; u.addPercent = u"20"_s; u.byVendor = true; u.vendor = 3; return u; }(),
       "UPDATE `product` set addpercent=20 WHERE vendor=3"},
      {"an empty value is 0", [] { PriceUpdate u; u.setDirectCost = true; return u; }(), "UPDATE `product` set direct_cost=0"},
      {"nothing ticked", PriceUpdate(), ""},
      {"only a restriction", [] { PriceUpdate u; u.byGroup = true; u.group = u"EL"_s; return u; }(), ""},
      {"supplier ticked but not picked", [] { PriceUpdate u; u.setDiscount = true; u.discount = u"1"_s; u.byVendor = true; return u; }(), ""},
      {"letters in a value", [] { PriceUpdate u; u.setDiscount = true; u.discount = u"12a"_s; return u; }(), ""},
      {"VAT code outside 0-4", [] { PriceUpdate u; u.setVatCode = true; u.vatCode = u"5"_s; return u; }(), ""},
  };
  // The set list keeps a fixed order (discount, freight, vatcode), a decimal comma becomes a
  // point, a quote in the group is escaped with a backslash, and an empty value becomes 0.
  // Refused: nothing ticked, a restriction alone, a supplier box with no supplier, letters in a
  // value, and a VAT code above 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString sql, error;
    const bool ok = BuildPriceUpdate(c.u, u"product"_s, &sql, &error);
    // An empty expected statement marks a case that must fail.
    EXPECT_EQ(ok, *c.sql != 0) << error.toStdString();
    if (ok) {
      EXPECT_EQ(sql, QString::fromUtf8(c.sql));
    } else {
      EXPECT_FALSE(error.isEmpty());
    }
  }
  QString sql, error;
  EXPECT_FALSE(BuildPriceUpdate(PriceUpdate(), u"product"_s, &sql, &error));
  // The nothing-ticked case gives exactly the kNothingToUpdate text.
  EXPECT_EQ(error, QString::fromUtf8(kNothingToUpdate));
}

class PriceImport : public test::LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    // When the base set-up has failed, no supplier is inserted.
    if (HasFatalFailure()) return;
    // The new company's id serves as the supplier for every import.
    vendor = exec(u"INSERT INTO company SET companyname='Grossisten AS'"_s);
  }
  // Each call writes a new file, pris1.txt, pris2.txt and so on, with CRLF after every line, in
  // Windows-1252 when asked and UTF-8 otherwise.
  QString file(const QStringList& lines, bool windows1252 = false) {
    const QString path = dir.filePath(u"pris%1.txt"_s.arg(++files));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
    f.write(windows1252 ? EncodeWindows1252(text) : text.toUtf8());
    return path;
  }
  PriceImportOptions options(ImportChoice choice, bool updateText = false) {
    PriceImportOptions o;
    o.choice = choice;
    o.vendor = static_cast<int>(vendor);
    o.updateText = updateText;
    return o;
  }
  // Gives text|cost|piece|group|vendor for a product code, with NULLs as empty fields. The tests
  // expect an empty string when the code should have no row.
  QString row(const QString& code) {
    return one(u"SELECT CONCAT_WS('|', IFNULL(producttext,''), cost, IFNULL(piece,''), IFNULL(productgroup,''), IFNULL(vendor,'')) FROM product WHERE productcode=%1"_s
                   .arg(db::SqlText(code)))
        .toString();
  }
  // A SHA-1 over every column of every product row in id order, so any change to the products
  // shows up as a new value.
  QString checksum() {
    db::Result r;
    EXPECT_TRUE(sql->query(u"SELECT id, productcode, producttext, cost, piece, productgroup, vendor FROM product ORDER BY id"_s, r));
    QByteArray all;
    for (int i = 0; i < r.rowCount(); ++i)
      for (int c = 0; c < r.columnCount(); ++c) all += r.value(i, c).toString().toUtf8() + '|';
    return QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex());
  }
  QTemporaryDir dir;
  int files = 0;
  qint64 vendor = 0;
};

TEST_F(PriceImport, EachChoiceUpdatesInsertsOrSkipsAsItMust) {
  struct Case {
    const char* name;
    ImportChoice choice;
    bool updateText;
    int inserted, updated, skipped;
    const char* p1, *n1;  // the rows afterwards ("" = none)
  } cases[] = {
      {"update existing, text kept", ImportChoice::UpdateExisting, false, 0, 1, 3, "Vare P1|80|STK||", ""},
      {"update existing with text", ImportChoice::UpdateExisting, true, 0, 1, 3, "Ny tekst|80|STK||", ""},
      {"update and add, text kept", ImportChoice::UpdateAndAdd, false, 1, 1, 2, "Vare P1|80|STK||",
       "Ny vare|12.5|M|VVS|%1"},
      {"update and add with text", ImportChoice::UpdateAndAdd, true, 1, 1, 2, "Ny tekst|80|STK||",
       "Ny vare|12.5|M|VVS|%1"},
      {"import all: the existing code is refused", ImportChoice::ImportAll, false, 1, 0, 3, "Vare P1|0|STK||",
       "Ny vare|12.5|M|VVS|%1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(u"DELETE FROM product"_s);
    // P1 is put in before each case; the expected rows show it as "Vare P1", piece STK, with no
    // group or supplier.
    product(u"P1"_s);
    // Four lines and an empty one, and read counts the four. N1 is new, while the line without a
    // code and the one priced 1.2.3 are skipped in every case. UpdateExisting skips N1 as unknown
    // (0, 1, 3), UpdateAndAdd inserts it (1, 1, 2), and ImportAll refuses the existing P1 (1, 0,
    // 3), leaving its cost at 0.
    const QString path = file({priceLine(u"P1"_s, u"Ny tekst"_s, u"80"_s),
                               priceLine(u"N1"_s, u"Ny vare"_s, u"12,50"_s, u"M"_s, u"VVS"_s),
                               priceLine(QString(), u"Uten nummer"_s, u"1"_s),
                               priceLine(u"BAD"_s, u"Feil pris"_s, u"1.2.3"_s), QString()});
    ImportSummary s;
    ASSERT_TRUE(ImportPriceList(*sql, path, options(c.choice, c.updateText), &s)) << s.error.toStdString();
    EXPECT_EQ(s.read, 4);
    EXPECT_EQ(s.inserted, c.inserted);
    EXPECT_EQ(s.updated, c.updated);
    EXPECT_EQ(s.skipped, c.skipped) << s.reasons.join(u"; "_s).toStdString();
    // An update writes the cost, and the text when asked, but leaves P1's group and supplier
    // empty; only the inserted N1 gets VVS, the unit M and the supplier.
    EXPECT_EQ(row(u"P1"_s), QString::fromUtf8(c.p1));
    EXPECT_EQ(row(u"N1"_s), *c.n1 ? QString::fromUtf8(c.n1).arg(vendor) : QString());
    // Neither the line without a code nor BAD leaves a row behind.
    EXPECT_EQ(one(u"SELECT COUNT(*) FROM product WHERE productcode IN ('', 'BAD')"_s).toInt(), 0);
  }
}

TEST_F(PriceImport, AReImportUpdatesWhatTheFirstInsertedAndQuotesStayQuotes) {
  QStringList lines;
  for (int i = 0; i < 2500; ++i)
    lines << priceLine(u"K%1"_s.arg(i, 5, 10, QLatin1Char('0')), u"Kabel 'type' \\%1"_s.arg(i), QString::number(i));
  // The same code twice: the second price wins and is an update.
  lines << priceLine(u"K00007"_s, u"Igjen"_s, u"777"_s);
  const QString path = file(lines);
  ImportSummary s;
  ASSERT_TRUE(ImportPriceList(*sql, path, options(ImportChoice::UpdateAndAdd), &s)) << s.error.toStdString();
  // The first import inserts all 2500 codes and counts the repeated code as the one update.
  EXPECT_EQ(s.inserted, 2500);
  EXPECT_EQ(s.updated, 1);
  // The quotes are stored as the acute accent and the backslash stays. The price is the repeat's
  // 777, while the text stays the first line's because updateText is off.
  EXPECT_EQ(row(u"K00007"_s), u"Kabel \u00B4type\u00B4 \\7|777|STK|EL|%1"_s.arg(vendor));
  // The same file a second time finds every code present: 2501 updates, no inserts, and still 2500
  // rows.
  ASSERT_TRUE(ImportPriceList(*sql, path, options(ImportChoice::UpdateAndAdd), &s));
  EXPECT_EQ(s.inserted, 0);
  EXPECT_EQ(s.updated, 2501);
  EXPECT_EQ(one(u"SELECT COUNT(*) FROM product"_s).toInt(), 2500);
}

TEST_F(PriceImport, ACancelOrARefusalLeavesTheDatabaseAsItWas) {
  product(u"K00001"_s);
  QStringList lines;
  for (int i = 0; i < 2500; ++i) lines << priceLine(u"K%1"_s.arg(i, 5, 10, QLatin1Char('0')), u"X"_s, u"9"_s);
  const QString path = file(lines);
  // Every stop and refusal below must leave this checksum unchanged.
  const QString before = checksum();
  ImportSummary s;
  int calls = 0;
  // The callback returns true the first time and false the second, which stops the import; done
  // must never pass total.
  EXPECT_FALSE(ImportPriceList(*sql, path, options(ImportChoice::UpdateAndAdd), &s,
                               [&calls](qint64 done, qint64 total) {
                                 EXPECT_LE(done, total);
                                 return ++calls < 2;
                               }));
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(checksum(), before);

  // "Test" counts and writes nothing.
  PriceImportOptions dry = options(ImportChoice::UpdateAndAdd);
  // With dryRun the counts are still made, 2499 new codes and K00001 as the one update, and the
  // checksum stays the same.
  dry.dryRun = true;
  ASSERT_TRUE(ImportPriceList(*sql, path, dry, &s)) << s.error.toStdString();
  EXPECT_EQ(s.inserted, 2499);
  EXPECT_EQ(s.updated, 1);
  EXPECT_EQ(checksum(), before);

  struct Refusal {
    const char* name;
    PriceImportOptions o;
    QString path;
  } refusals[] = {
      {"no supplier picked", [&] { auto o = options(ImportChoice::UpdateAndAdd); o.vendor = 0; return o; }(), path},
      {"a supplier that does not exist", [&] { auto o = options(ImportChoice::UpdateAndAdd); o.vendor = 999999; return o; }(), path},
      {"a table name with SQL in it", [&] { auto o = options(ImportChoice::UpdateAndAdd); o.table = u"product; DROP TABLE x"_s; return o; }(), path},
      {"a table that is not a stock table", [&] { auto o = options(ImportChoice::UpdateAndAdd); o.table = u"orders"_s; return o; }(), path},
      {"a file that is not there", options(ImportChoice::UpdateAndAdd), dir.filePath(u"mangler.txt"_s)},
  };
  // Each refusal must return false, fill error and leave the table as it was: a supplier of 0 or
  // one that does not exist, a table name holding SQL, a table that is not a stock table, and a
  // missing file.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(ImportPriceList(*sql, r.path, r.o, &s));
    EXPECT_FALSE(s.error.isEmpty());
    EXPECT_EQ(checksum(), before);
  }
}

TEST_F(PriceImport, FilesAreWindows1252UnlessUtf8AndPreviewCutsAsTheImport) {
  const QString line = priceLine(u"Æ1"_s, u"Blå møbel"_s, u"5"_s);
  // The same line is written once in Windows-1252 and once in UTF-8, and both must read back as
  // "Blå møbel", in the preview and in the stored row alike.
  for (bool windows : {true, false}) {
    SCOPED_TRACE(windows ? "Windows-1252" : "UTF-8");
    exec(u"DELETE FROM product"_s);
    const QString path = file({line}, windows);
    PriceLine preview;
    QString error;
    // The preview reads the file with the same layout and fixDos choice as the import below, so
    // its text must match the stored one.
    ASSERT_TRUE(PreviewPriceList(path, PriceListLayout(), false, &preview, &error)) << error.toStdString();
    EXPECT_EQ(preview.text, u"Blå møbel"_s);
    ImportSummary s;
    ASSERT_TRUE(ImportPriceList(*sql, path, options(ImportChoice::UpdateAndAdd), &s)) << s.error.toStdString();
    EXPECT_EQ(row(u"Æ1"_s), u"Blå møbel|5|STK|EL|%1"_s.arg(vendor));
  }
}

TEST_F(PriceImport, DiscountsAndPriceUpdatesGoToTheStockTableInUse) {
  QString error;
  exec(u"DROP TABLE IF EXISTS lager2"_s);
  ASSERT_TRUE(CreateStockTable(*sql, u"lager2"_s, &error)) << error.toStdString();
  // Both tables get the same three products, so a write to the wrong one would show.
  for (const char* t : {"product", "lager2"})
    exec(u"INSERT INTO %1 (productcode, productgroup, cost, discount) VALUES ('P1','EL',100,0), ('P2','EL',200,0), "
         "('P3','VVS',50,0)"_s.arg(QLatin1String(t)));
  // From here on, the discounts and the price update must go to lager2.
  ASSERT_TRUE(SwitchStockTable(*dm, u"lager2"_s, &error)) << error.toStdString();

  // The group line gives EL 10 %, which covers P1 and P2, and P3 gets 12.5. UKJENT has no product
  // and the last line has no code, so those two are skipped.
  const QString path = file({u"      EL      10    G"_s, u"      P3      12,5  N"_s, u"      UKJENT  5     N"_s,
                             u"              7     N"_s});
  ImportSummary s;
  ASSERT_TRUE(ImportDiscounts(*dm, path, DiscountLayout(), 0, &s)) << s.error.toStdString();
  EXPECT_EQ(s.updated, 3);
  EXPECT_EQ(s.skipped, 2) << s.reasons.join(u"; "_s).toStdString();
  const auto discounts = [this](const char* t) {
    return one(u"SELECT GROUP_CONCAT(discount ORDER BY productcode) FROM %1"_s.arg(QLatin1String(t))).toString();
  };
  EXPECT_EQ(discounts("lager2"), u"10,10,12.5"_s);
  // The product table keeps its zeros.
  EXPECT_EQ(discounts("product"), u"0,0,0"_s);
  // The recalculation followed: cost less discount.
  EXPECT_DOUBLE_EQ(one(u"SELECT real_cost FROM lager2 WHERE productcode='P1'"_s).toDouble(), 90);

  // 10 % on the cost of group EL takes 100 to 110 and 200 to 220, while P3 in VVS stays at 50; two
  // rows change.
  PriceUpdate u;
  u.adjustCost = true;
  u.costPercent = u"10"_s;
  u.byGroup = true;
  u.group = u"EL"_s;
  qint64 changed = 0;
  ASSERT_TRUE(RunPriceUpdate(*dm, u, &error, &changed)) << error.toStdString();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(cost ORDER BY productcode) FROM lager2"_s).toString(), u"110,220,50"_s);
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(cost ORDER BY productcode) FROM product"_s).toString(), u"100,200,50"_s);
  // A restriction alone sends nothing and says so.
  PriceUpdate only;
  only.byGroup = true;
  only.group = u"EL"_s;
  EXPECT_FALSE(RunPriceUpdate(*dm, only, &error));
  EXPECT_EQ(error, QString::fromUtf8(kNothingToUpdate));
  EXPECT_EQ(one(u"SELECT GROUP_CONCAT(cost ORDER BY productcode) FROM lager2"_s).toString(), u"110,220,50"_s);
  // Switched back to product before lager2 is dropped, so later tests find the stock table they
  // expect.
  ASSERT_TRUE(SwitchStockTable(*dm, u"product"_s, &error));
  exec(u"DROP TABLE lager2"_s);
}

}  // namespace
