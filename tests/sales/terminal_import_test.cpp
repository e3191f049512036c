// The handheld-terminal file: splitting and merging of its records, the import into a
// document with a file of good, bad and mergeable lines and its error file, the error
// list run again, and the stock variant.
#include "documents_fixture.h"
#include "registers/sales/terminal_import.h"

#include <QDir>
#include <QFile>

using namespace bedrivo;
using namespace bedrivo::sales;

namespace {

// Runs each import against a fresh temporary folder. SetUp points settings at that folder, names
// the data file FORM.DAT and uses a comma separator; the helpers then write the input files and
// read back what an import leaves.
class TerminalImport : public test::DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    // Stops here if the base fixture's SetUp failed fatally, so nothing further is set up on top
    // of it.
    if (HasFatalFailure()) return;
    settings.folder = folder.path() + QLatin1Char('/');
    settings.fileName = QStringLiteral("FORM.DAT");
    settings.separator = QStringLiteral(",");
  }
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(folder.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString readFile(const QString& name) {
    QFile f(folder.filePath(name));
    // A file that cannot be opened yields the marker "<mangler>" rather than an empty text, so it
    // never matches an expected empty content.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<mangler>");
  }
  // Lines of the order: code and quantity, in code order.
  QStringList orderLines(qint64 order) {
    db::Result r;
    EXPECT_TRUE(sql->query(
        QStringLiteral("SELECT productcode, itemcount FROM items WHERE orderid=%1 ORDER BY productcode").arg(order), r));
    QStringList out;
    // Each line becomes code=count: P1 with itemcount 5 gives "P1=5". The query sorts by product
    // code, so comparisons do not depend on insertion order.
    for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString() + QLatin1Char('=') + r.value(i, 1).toString();
    return out;
  }

  QTemporaryDir folder;
  TerminalSettings settings;
};

// Splitting trims the line, takes the first field as code and the second as quantity text, and
// drops the rest. The quantity stays text, so "1,5" under ';' survives unchanged. A line without
// the separator gets hasSeparator false and an empty code and quantity.
TEST(TerminalRecords, SplitAndMerge) {
  const struct {
    const char* line;
    char sep;
    bool hasSep;
    const char* code;
    const char* quantity;
  } splits[] = {
      {"123,2", ',', true, "123", "2"},
      {"  123,2,ignored  ", ',', true, "123", "2"},
      {"123;1,5", ';', true, "123", "1,5"},
      {"123\t4", '\t', true, "123", "4"},
      {"123 4", ' ', true, "123", "4"},
      {"123", ',', false, "", ""},
      {",5", ',', true, "", "5"},
  };
  for (const auto& s : splits) {
    const TerminalRecord r = SplitTerminalLine(QString::fromLatin1(s.line), QLatin1Char(s.sep));
    EXPECT_EQ(r.hasSeparator, s.hasSep) << s.line;
    EXPECT_EQ(r.code, QString::fromLatin1(s.code)) << s.line;
    EXPECT_EQ(r.quantity, QString::fromLatin1(s.quantity)) << s.line;
  }
  // Lines with the same code are summed: "123,2" and "123,3" give "123,5". Under ';' the decimal
  // commas of 1,5 + 2 + 0,25 give 3.75, written with a point. Lines that cannot be summed pass
  // through, and every expected output is in text order.
  const struct {
    QStringList in;
    char sep;
    QStringList out;
  } merges[] = {
      {{"123,2", "456,1", "123,3"}, ',', {"123,5", "456,1"}},
      {{"A;1,5", "A;2", "A;0,25"}, ';', {"A;3.75"}},
      {{"123", "123"}, ',', {"123", "123"}},           // no separator: never merged
      {{"123,x", "123,2"}, ',', {"123,2", "123,x"}},  // not a number: never merged
      // Neither are a quantity: not a finite number, or beyond any stock.
      {{"123,nan", "123,inf", "123,1e308", "123,2"}, ',', {"123,1e308", "123,2", "123,inf", "123,nan"}},
  };
  for (const auto& m : merges) EXPECT_EQ(MergeTerminalLines(m.in, QLatin1Char(m.sep)), m.out) << m.in.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(TerminalModeTexts(DocumentKind::Invoice)[2], QStringLiteral("Legg til antall i faktura"));
  EXPECT_EQ(TerminalSeparatorOf(QStringLiteral("Tab")), QLatin1Char('\t'));
}

TEST_F(TerminalImport, AFileOfGoodBadAndMergeableLines) {
  product(QStringLiteral("P1"), 10);
  product(QStringLiteral("P3"), 10, QStringLiteral("EAN='4006381333931'"));
  const qint64 order = document(DocumentKind::Order);
  select(DocumentKind::Order, order);
  settings.merge = true;
  // The file mixes CRLF and LF endings and holds one record per case: P1 twice (2 + 3, merged to
  // 5), P3 by its EAN, an unknown code, a bad quantity, a line without separator, an empty code
  // and a blank line.
  writeFile(QStringLiteral("FORM.DAT"),
            "P1,2\r\nP1,3\n4006381333931,1\r\nUKJENT,7\r\nP2,abc\r\nbadline\r\n,5\r\n  \r\n");
  writeFile(QStringLiteral("FORM_ERROR.DAT"), "OLD,1\r\n");

  TerminalImportResult r;
  // Only the two found products become lines. Three errors follow in order: the bad quantity, a
  // line naming the data file, then the unknown code. P2,abc and UKJENT,7 are appended after the
  // old content of FORM_ERROR.DAT, while badline, the empty code and the blank line appear in
  // neither.
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::Add, settings, &r));
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(orderLines(order), (QStringList{QStringLiteral("P1=5"), QStringLiteral("P3=1")}));
  EXPECT_EQ(count(QStringLiteral("items WHERE orderid=%1 AND mark=%2").arg(order).arg(db::SqlText(App().doc.LastItemMark))), 2);
  EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Feil antall i linjen: P2,abc"),
                                   QStringLiteral("Feil i importfil fra håndterminal ") + settings.dataFile(),
                                   QStringLiteral("Finner ikke varenummer eller EAN-nummer UKJENT, 7 ENH")}));
  EXPECT_EQ(readFile(QStringLiteral("FORM_ERROR.DAT")), QStringLiteral("OLD,1\r\nP2,abc\r\nUKJENT,7\r\n"));
  EXPECT_TRUE(readFile(QStringLiteral("FORM.DAT")).contains(QStringLiteral("P1,5\r\n")));  // merged back
  EXPECT_EQ(r.fileText, readFile(QStringLiteral("FORM.DAT")));

  // The return choice takes the quantities off.
  settings.merge = false;
  writeFile(QStringLiteral("FORM.DAT"), "P1,2\r\n");
  // Subtract books the quantity negatively, as a line with itemcount -2.
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::Subtract, settings, &r));
  EXPECT_EQ(count(QStringLiteral("items WHERE orderid=%1 AND itemcount=-2").arg(order)), 1);
}

TEST_F(TerminalImport, UseAsQuantityAsksBeforeReplacingTheLines) {
  product(QStringLiteral("P1"), 10);
  const qint64 order = document(DocumentKind::Order);
  line(QStringLiteral("orderid"), order, QStringLiteral("P1"), 4, QStringLiteral("volume=4, itemdelivered=4"));
  select(DocumentKind::Order, order);
  writeFile(QStringLiteral("FORM.DAT"), "P1,1\r\n");
  TerminalImportResult r;
  // Declining the question cancels the whole import: the line of 4 stays, and the question is
  // asked exactly once.
  answers->no();
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::SetQuantity, settings, &r));
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(orderLines(order), QStringList{QStringLiteral("P1=4")});
  EXPECT_EQ(answers->questions(), QStringList{QString::fromUtf8(kDeleteLinesQuestion)});

  answers->yes();
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::SetQuantity, settings, &r));
  EXPECT_EQ(orderLines(order), QStringList{QStringLiteral("P1=1")});
  // The product starts at 10. Deleting the old line returns its 4 delivered, giving 14, and the
  // new line of 1 leaves stock as it is.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("P1")), 14);  // the deleted line's delivery came back
}

TEST_F(TerminalImport, TheErrorListRunsAgainOnlyWhenTheDataFileIsGone) {
  const qint64 order = document(DocumentKind::Order);
  select(DocumentKind::Order, order);
  // With deleteOnDone the data file is removed after the import, even though neither NY1 nor NY2
  // exists yet and both go to the error file.
  settings.deleteOnDone = true;
  writeFile(QStringLiteral("FORM.DAT"), "NY1,3\r\nNY2,1\r\n");
  TerminalImportResult r;
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::Add, settings, &r));
  EXPECT_EQ(r.imported, 0);
  EXPECT_FALSE(QFile::exists(settings.dataFile()));

  product(QStringLiteral("NY1"), 0);  // registered since
  // Once NY1 exists, the error list imports it as a line of 3 and keeps only the still unknown NY2
  // in FORM_ERROR.DAT.
  ASSERT_TRUE(RerunTerminalErrors(*dm, DocumentKind::Order, TerminalMode::Add, settings, &r));
  EXPECT_EQ(orderLines(order), QStringList{QStringLiteral("NY1=3")});
  EXPECT_EQ(readFile(QStringLiteral("FORM_ERROR.DAT")), QStringLiteral("NY2,1\r\n"));

  // A data file still there: the rename fails, nothing is read twice.
  writeFile(QStringLiteral("FORM.DAT"), "NY1,3\r\n");
  answers->clear();
  EXPECT_FALSE(RerunTerminalErrors(*dm, DocumentKind::Order, TerminalMode::Add, settings, &r));
  EXPECT_EQ(answers->messages(), QStringList{QStringLiteral("FEIL: ") + QString::fromUtf8(kRerunFailed)});
  EXPECT_EQ(orderLines(order), QStringList{QStringLiteral("NY1=3")});

  // No data file at all.
  QFile::remove(settings.dataFile());
  // A missing data file is not a failure: the call returns true, sets fileMissing and reports one
  // error naming the file.
  ASSERT_TRUE(ImportTerminalFile(*dm, DocumentKind::Order, TerminalMode::Add, settings, &r));
  EXPECT_TRUE(r.fileMissing);
  EXPECT_EQ(r.errors, QStringList{QStringLiteral("Finner ikke filen ") + settings.dataFile()});
}

TEST_F(TerminalImport, StockFromTheTerminal) {
  product(QStringLiteral("A100"), 10);
  product(QStringLiteral("C300"), 10);
  product(QStringLiteral("B200"), 10, QStringLiteral("EAN='7020000000017'"));
  writeFile(QStringLiteral("FORM.DAT"), "A100,5\r\nC3007,2\r\n7020000000017,4\r\nZZ,1\r\n,3\r\nA100,x\r\n");
  // The rows run on the same file in order, and each builds on the one before. Add takes each
  // stock of 10 up by 5, 2 and 4 to 15, 12 and 14; Subtract brings all three back to 10;
  // SetQuantity then sets them to 5, 2 and 4.
  const struct {
    TerminalMode mode;
    double a, c, b;
    const char* dateColumn;
  } cases[] = {
      {TerminalMode::Add, 15, 12, 14, "lastorder"},
      {TerminalMode::Subtract, 10, 10, 10, "lastsale"},
      {TerminalMode::SetQuantity, 5, 2, 4, nullptr},
  };
  for (const auto& c : cases) {
    TerminalImportResult r;
    ASSERT_TRUE(ImportTerminalStock(*dm, c.mode, settings, &r));
    EXPECT_EQ(r.imported, 3);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("A100")), c.a);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("C300")), c.c);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("B200")), c.b);
    // Add stamps lastorder and Subtract stamps lastsale with today's date on the three updated
    // products; for SetQuantity no date column is checked.
    if (c.dateColumn) {
      EXPECT_EQ(count(QStringLiteral("product WHERE DATE(%1)=CURDATE()").arg(QLatin1String(c.dateColumn))), 3);
    }
    // The stock import reports the empty code and the bad quantity each as "FEIL I LINJE:" with
    // the raw line, while the unknown code gets the same wording as in the document import.
    EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Finner ikke varenummer eller EAN-nummer ZZ, 1 ENH"),
                                     QStringLiteral("FEIL I LINJE: ,3"), QStringLiteral("FEIL I LINJE: A100,x")}));
  }
}

}  // namespace
