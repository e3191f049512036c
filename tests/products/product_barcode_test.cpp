// EAN-128 numbers and symbols: what zint encodes is what a scanner reads back.
#include "../sales/lines_fixture.h"
#include "registers/products/ean_barcode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace bedrivo;
using namespace bedrivo::products;

namespace {

// Decodes a picture with zbarimg (package zbar-tools), "CODE-128:<text>" lines.
QString Decode(const QImage& image) {
  // Writes the image into a temporary directory that QTemporaryDir removes when it goes out of
  // scope, then runs zbarimg quietly on it and returns its trimmed standard output. If the save
  // fails or the run takes longer than 30 seconds, it returns a bracketed marker instead, so the
  // test's comparison prints the cause.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("symbol.png"));
  if (!image.save(file)) return QStringLiteral("<not saved>");
  QProcess p;
  p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
  if (!p.waitForFinished(30000)) return QStringLiteral("<zbarimg did not finish>");
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(ProductBarcode, RenderedSymbolsDecodeToTheProductCode) {
  // A missing zbarimg stops the test here with a clear message, instead of failing later as a
  // decode mismatch.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) << "zbar-tools is missing";
  // The codes cover letters, digits, a space, an apostrophe, a slash, parentheses and a percent
  // sign. Each must pass Ean128Text unchanged, render to a non-null image and decode to the same
  // text.
  for (const char* code : {"ABC-123", "1234567890", "kabel 3x2.5", "O'Brien/7", "A(1)B%"}) {
    SCOPED_TRACE(code);
    const QString text = QString::fromLatin1(code);
    EXPECT_EQ(Ean128Text(text), text);
    const QImage img = RenderEan128(text, 3, 80, false);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Decode(img), QStringLiteral("CODE-128:") + text);
  }
}

TEST(ProductBarcode, SymbolStartsWithFnc1AndRefusesWhatCannotBeEncoded) {
  const Ean128Symbol s = EncodeEan128(QStringLiteral("AB"));
  ASSERT_TRUE(s.ok);
  // Start B (11010010000), then FNC1 (11110101110).
  QString bars;
  // Each module becomes '1' or '0'. The first 22 modules hold the two 11-module patterns named
  // above.
  for (size_t i = 0; i < 22; ++i) bars += s.modules[i] ? QLatin1Char('1') : QLatin1Char('0');
  EXPECT_EQ(bars, QStringLiteral("1101001000011110101110"));
  // An empty code, a code with a letter outside ASCII and a code with square brackets each give an
  // empty text, a non-empty reason and a null image.
  for (const char* bad : {"", "Kjøleskap", "A[1]"}) {
    QString why;
    EXPECT_EQ(Ean128Text(QString::fromUtf8(bad), &why), QString()) << bad;
    EXPECT_FALSE(why.isEmpty()) << bad;
    EXPECT_TRUE(RenderEan128(QString::fromUtf8(bad)).isNull());
  }
}

class ProductEan : public test::LinesTest {};

TEST_F(ProductEan, GenerateFillsOnlyMissingNumbers) {
  product(QStringLiteral("A-1"), 0, QStringLiteral("EAN=NULL, web=1"));
  product(QStringLiteral("B-2"), 0, QStringLiteral("EAN='0', web=1"));
  product(QStringLiteral("C-3"), 0, QStringLiteral("EAN='7070000000001', web=1"));
  product(QStringLiteral("Kjøl"), 0, QStringLiteral("EAN='', web=1"));
  product(QStringLiteral("D-4"), 0, QStringLiteral("EAN=NULL, web=0"));
  ASSERT_TRUE(openProducts(QStringLiteral("web=1")));
  // Only the opened list (web=1) is processed. NULL and '0' are replaced with the product code,
  // C-3 keeps its number, and Kjøl keeps its empty value and gets a logged warning. D-4 lies
  // outside the list, so the count of 2 covers A-1 and B-2.
  EXPECT_EQ(GenerateEanNumbers(*dm, true), 2);
  EXPECT_EQ(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='A-1'")).toString(), QStringLiteral("A-1"));
  EXPECT_EQ(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='B-2'")).toString(), QStringLiteral("B-2"));
  EXPECT_EQ(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='C-3'")).toString(),
            QStringLiteral("7070000000001"));
  EXPECT_EQ(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='Kjøl'")).toString(), QString());
  EXPECT_TRUE(one(QStringLiteral("SELECT EAN FROM product WHERE productcode='D-4'")).isNull());
  EXPECT_FALSE(logLinesWith(QStringLiteral("ADVARSEL: varenummer Kjøl")).isEmpty());

  // The record screen's button: the current product only, left in edit state.
  ASSERT_TRUE(openProducts());
  ASSERT_TRUE(dm->ProductTable().locateWhere(QStringLiteral("productcode='D-4'")));
  // With false, only the located record is changed and it is left unposted, so the cancel below
  // leaves the database as it was.
  EXPECT_EQ(GenerateEanNumbers(*dm, false), 1);
  EXPECT_TRUE(dm->ProductTable().isEditing());
  EXPECT_EQ(dm->ProductTable().value(QStringLiteral("EAN")).toString(), QStringLiteral("D-4"));
  dm->ProductTable().cancel();
}

}  // namespace
