// The page engine on the recording surface: millimetre arithmetic, text placement,
// page breaks, the page header, translation, colours and copies; and the PDF printer.
#include "foundation/folders.h"
#include "print/barcode.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_job.h"
#include "print/recording_surface.h"
#include "print_fixture.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>

namespace bedrivo::print::test {
namespace {

// Each RecordingSurface here gets this resolution, so a position of n millimetres is expected at n
// * kPpm pixels, for example 25 mm at 250 px.
constexpr int kPpm = 10;  // recording resolution: 10 px per mm

// Adds a helper that runs one report body and returns what it drew, and a helper for the right
// edge of a recorded item.
class EngineTest : public PrintTest {
 protected:
  // Installs proc as the engine's report procedure and runs it on a fresh recording surface. A
  // failing RunReport is reported through EXPECT together with its error text rather than
  // aborting, so the surface is still returned for inspection.
  RecordingSurface Run(std::function<void()> proc) {
    Engine().ReportProc = std::move(proc);
    RecordingSurface s(kPpm);
    QString error;
    EXPECT_TRUE(RunReport(s, &error)) << error.toStdString();
    return s;
  }
  // Right edge in pixels: the item's position plus its bounding width. It is compared with
  // PageRightPx to check right alignment.
  static int Right(const RecordedItem* i) { return i->pos.x() + i->rect.width(); }
};

// Left margins that are absent or not a number fall back to 25 mm, while an explicit 0 is kept as
// 0.
TEST_F(EngineTest, MarginsGivePixelAndMillimetreEdges) {
  struct Case {
    const char* left;  // nullptr: not set
    int expectMm;
  } cases[] = {{nullptr, 25}, {"10", 10}, {"abc", 25}, {"0", 0}};
  for (const Case& c : cases) {
    // Clearing first keeps a left margin written by the previous case out of a case that leaves it
    // unset.
    settings_.Clear();
    if (c.left) Set("Skriver_VenstreMarg", QLatin1String(c.left));
    Set("Skriver_HoyreMarg", QStringLiteral("20"));
    Set("Skriver_BunnMarg", QStringLiteral("15"));
    // A copy of the engine taken inside the report, after the margins have been worked out for the
    // surface.
    PrintEngine seen;
    RecordingSurface s = Run([&] {
      seen = Engine();
      SetColumnOrigin(0);
      SetLine(0);
      Text(0, QStringLiteral("A"));
    });
    SCOPED_TRACE(c.left ? c.left : "missing");
    EXPECT_DOUBLE_EQ(seen.PixelsPerMm, kPpm);
    EXPECT_EQ(seen.MarginLeftPx, c.expectMm * kPpm);
    EXPECT_EQ(seen.OriginX, c.expectMm);
    EXPECT_EQ(seen.MarginTopPx, 25 * kPpm);  // top not set: 25
    // An A4 sheet at 10 px/mm is 2100 x 2970 px. A 20 mm right margin gives 2100 - 200 - 1 = 1899
    // px, which is 189 mm; a 15 mm bottom margin gives 2819 px, which is 281 mm.
    EXPECT_EQ(seen.PageRightPx, 2100 - 200 - 1);
    EXPECT_EQ(seen.PageRightMm, 189);
    EXPECT_EQ(seen.PageBottomPx, 2970 - 150 - 1);
    EXPECT_EQ(seen.PageBottomMm, 281);
    const RecordedItem* a = s.FindText(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    // Text(0, …) begins one millimetre right of the column origin.
    EXPECT_EQ(a->pos, QPoint((c.expectMm + 1) * kPpm, 25 * kPpm));
  }
}

// NewLine(n) moves LineY by n line heights and rounds a half away from zero, in both directions.
TEST_F(EngineTest, LineSpacingRoundsHalvesAwayFromZero) {
  std::vector<int> ys;
  Run([&] {
    PrintEngine& e = Engine();
    e.LineHeight = 5;
    e.LineY = 30;
    NewLine(0.5);  // 32.5 -> 33
    ys.push_back(e.LineY);
    NewLine(-0.5);  // 30.5 -> 31
    ys.push_back(e.LineY);
    e.LineY = 30;
    NewLine(-0.5);  // 27.5 -> 28
    ys.push_back(e.LineY);
    // A whole number of lines needs no rounding: 28 + 2 * 5 = 38.
    NewLine(2);
    ys.push_back(e.LineY);
  });
  EXPECT_EQ(ys, (std::vector<int>{33, 31, 28, 38}));
}

// LineHeight follows each font change. Text updates MaxTextWidth, so the field is zeroed first and
// only this string is counted.
TEST_F(EngineTest, LineHeightAndWidthFollowTheFont) {
  int small = 0, large = 0, widest = 0;
  Run([&] {
    SetFont(QStringLiteral("DejaVu Sans"), 8);
    small = Engine().LineHeight;
    SetFontSize(20);
    large = Engine().LineHeight;
    Engine().MaxTextWidth = 0;
    Text(0, QStringLiteral("WWWWWWWWWW"));
    widest = Engine().MaxTextWidth;
  });
  // 8 pt is about 2.8 mm of em; the line is a little more, plus one.
  EXPECT_GE(small, 3);
  EXPECT_LE(small, 5);
  // Going from 8 to 20 points must more than double the line height.
  EXPECT_GT(large, small * 2);
  EXPECT_GT(widest, 40);
}

TEST_F(EngineTest, RightAlignedTexts) {
  PrintEngine seen;
  RecordingSurface s = Run([&] {
    SetColumnOrigin(0);
    TextFromRight(0, QStringLiteral("Høyre"));
    TextFromRight(30, QStringLiteral("Antall"));
    seen = Engine();
  });
  // TextFromRight(col) ends about col + 1 mm inside the right margin.
  const RecordedItem* h = s.FindText(QStringLiteral("Høyre"));
  ASSERT_NE(h, nullptr);
  EXPECT_LE(Right(h), seen.PageRightPx - 1 * kPpm);
  EXPECT_GE(Right(h), seen.PageRightPx - 2 * kPpm);
  const RecordedItem* a = s.FindText(QStringLiteral("Antall"));
  ASSERT_NE(a, nullptr);
  // For column 30, the right end must lie between 310 and 320 px left of PageRightPx, which is 31
  // to 32 mm.
  EXPECT_LE(Right(a), seen.PageRightPx - 31 * kPpm);
  EXPECT_GE(Right(a), seen.PageRightPx - 32 * kPpm);
}

// FitText returns a prefix of the text. A limit of 4 mm hands the text back whole, while from 5 mm
// up (see the loop below) the result is cut to fit.
TEST_F(EngineTest, FitTextCutsToTheWidth) {
  const QString text = QStringLiteral("En svært lang varetekst som ikke får plass i kolonnen");
  QString cut, untouched;
  Run([&] {
    cut = FitText(text, 20);
    untouched = FitText(QStringLiteral("En svært lang varetekst"), 4);
    Text(0, cut);
  });
  EXPECT_FALSE(cut.isEmpty());
  EXPECT_TRUE(text.startsWith(cut));
  EXPECT_LT(cut.size(), 30);
  EXPECT_EQ(untouched, QStringLiteral("En svært lang varetekst"));

  // The longest beginning that fits: one more character would not.
  for (const int maxMm : {5, 20, 33, 60, 500}) {
    SCOPED_TRACE(maxMm);
    double fitMm = 0, nextMm = 0;
    Run([&] {
      cut = FitText(text, maxMm);
      // Pixel widths become millimetres by dividing by PixelsPerMm, which is 10 here.
      fitMm = TextWidthPx(cut) / Engine().PixelsPerMm;
      nextMm = TextWidthPx(text.left(cut.size() + 1)) / Engine().PixelsPerMm;
    });
    EXPECT_TRUE(text.startsWith(cut));
    EXPECT_LE(fitMm, maxMm);
    if (cut.size() < text.size()) {
      EXPECT_GT(nextMm, maxMm);
    }
  }
}

TEST_F(EngineTest, PageBreaksStartEachSheetAtTheTopMargin) {
  RecordingSurface s = Run([] {
    PageHeader(QStringLiteral("LISTE"), false);
    for (int i = 1; i <= 150; ++i) {
      // PageFull(1) is asked before each line, so a line that would cross the bottom margin goes
      // to a new sheet, and that sheet gets its header again.
      if (PageFull(1)) {
        NewPage();
        PageHeader(QStringLiteral("LISTE"), false);
      }
      Text(2, QStringLiteral("Linje %1").arg(i));
      NewLine(1);
    }
  });
  ASSERT_GE(s.PageCount(), 3);
  int lastPage = 0, previousY = 0;
  // With no bottom margin set, the 25 mm default gives 2970 - 250 - 1 = 2719 px.
  const int bottom = 2970 - 250 - 1;
  for (int i = 1; i <= 150; ++i) {
    const RecordedItem* t = s.FindText(QStringLiteral("Linje %1").arg(i));
    ASSERT_NE(t, nullptr) << i;
    EXPECT_LT(t->pos.y(), bottom) << i;
    if (t->page != lastPage) {
      // A fresh sheet: the header title is on it, and the line starts high again.
      EXPECT_NE(s.FindText(QStringLiteral("LISTE"), t->page), nullptr);
      lastPage = t->page;
    } else {
      EXPECT_GT(t->pos.y(), previousY);
    }
    previousY = t->pos.y();
  }
  // The last line must land on the last sheet, so no empty page follows it.
  EXPECT_EQ(lastPage, s.PageCount());
}

// With page numbers on, the company line ends in "side N", and in "N av M" once PageCount is
// known. PageCount is set only after the first header, so only pages 2 and 3 show the total.
TEST_F(EngineTest, PageHeaderCompanyLineWithPageNumbers) {
  SetCompany();
  Set("Skriver_BrevSidenummer", QStringLiteral("1"));
  // PrintTitle names the job; the header titles drawn below must leave it as it is.
  Engine().PrintTitle = QStringLiteral("F10");
  PrintEngine seen;
  RecordingSurface s = Run([&] {
    PageHeader(QStringLiteral("RAPPORT"), false);
    Engine().PageCount = 3;
    NewPage();
    PageHeader(QStringLiteral("RAPPORT"), false);
    NewPage();
    PageHeader(QStringLiteral("FAKTURA"), true);
    seen = Engine();
  });
  const QString line = QStringLiteral(
      "Fjordtre AS 5003 BERGEN Telefon: 55 11 22 33 Org.nr: 987 654 321  Epost:post@fjordtre.no  -  side ");
  EXPECT_NE(s.FindText(line + QStringLiteral("1"), 1), nullptr);
  EXPECT_NE(s.FindText(line + QStringLiteral("2 av 3"), 2), nullptr);
  // With footer the company line stands below the bottom margin.
  const RecordedItem* footer = s.FindText(line + QStringLiteral("3 av 3"), 3);
  ASSERT_NE(footer, nullptr);
  EXPECT_GT(footer->pos.y(), seen.PageBottomPx);
  // The footer is drawn at 7 points.
  EXPECT_EQ(footer->font.pointSize(), 7);
  // The company name at the left, the title right-aligned.
  EXPECT_NE(s.FindText(QStringLiteral("Fjordtre AS"), 1), nullptr);
  const RecordedItem* title = s.FindText(QStringLiteral("FAKTURA"), 3);
  ASSERT_NE(title, nullptr);
  EXPECT_GE(Right(title), seen.PageRightPx - 2 * kPpm);
  // The header title is drawn at 20 points.
  EXPECT_EQ(title->font.pointSize(), 20);
  // The job keeps its own title; the header's is apart.
  EXPECT_EQ(seen.PrintTitle, QStringLiteral("F10"));
  EXPECT_EQ(seen.HeaderTitle, QStringLiteral("FAKTURA"));
  EXPECT_EQ(s.Job().title, QStringLiteral("F10"));
}

TEST_F(EngineTest, PreprintedPaperPrintsOnlyTheTitle) {
  Set("Firma_Navn", QStringLiteral("Fjordtre AS"));
  Set("Skriver_FortryktHeader", QStringLiteral("1"));
  Set("PrnLHJH", QStringLiteral("1"));
  Set("Skriver_Logojustering", QStringLiteral("3"));
  int afterHeader = 0, lineHeight = 0;
  PrintEngine seen;
  RecordingSurface s = Run([&] {
    PageHeader(QStringLiteral("ORDRE"), true);
    afterHeader = Engine().LineY;
    lineHeight = Engine().LineHeight;
    seen = Engine();
  });
  // Only the title may be recorded, even though a company name is configured.
  EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("ORDRE")});
  const RecordedItem* t = s.FindText(QStringLiteral("ORDRE"));
  EXPECT_GE(Right(t), seen.PageRightPx - 2 * kPpm);  // "Høyrejuster header"
  // Title line, two lines, and the three lines of logo adjustment.
  EXPECT_GE(afterHeader, 25 + 5 * lineHeight);
}

TEST_F(EngineTest, LogoOnlyOnPrinters) {
  // A 96 x 48 JPEG named logo.jpg in the settings folder serves as the logo. On a printer surface
  // it is drawn as an image in place of the company name; on other surfaces the name is drawn as
  // text and no image appears.
  QImage logo(96, 48, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(dir_.filePath(QStringLiteral("logo.jpg")), "JPG"));
  Set("UseLogo", QStringLiteral("1"));
  Set("Firma_Navn", QStringLiteral("Fjordtre AS"));
  for (bool printer : {true, false}) {
    Engine().ReportProc = [] { PageHeader(QStringLiteral("ORDRE"), true); };
    // The second argument marks the surface as a printer.
    RecordingSurface s(kPpm, printer);
    ASSERT_TRUE(RunReport(s));
    int images = 0;
    for (const RecordedItem& i : s.Items())
      if (i.kind == RecordedItem::ImageItem) {
        ++images;
        // 96 px at 96 dpi is one inch: 25.4 mm at 10 px/mm.
        EXPECT_NEAR(i.image.width(), 254, 3);
      }
    EXPECT_EQ(images, printer ? 1 : 0);
    EXPECT_EQ(s.FindText(QStringLiteral("Fjordtre AS")) != nullptr, !printer);
  }
}

TEST_F(EngineTest, TranslationOfPrintedTexts) {
  QFile f(dir_.filePath(QStringLiteral("language.en")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 8-bit text as older installations have it.
  f.write(QStringLiteral("uten likhetstegn\r\nORDREBEKREFTELSE=ORDER CONFIRMATION\r\nantall=Qty\r\nSum=Beløp\r\n").toLatin1());
  f.close();
  Set("UseTranselate", QStringLiteral("1"));
  struct Case {
    const char* lang;
    const char* title;  // what the header draws for ORDREBEKREFTELSE
    const char* qty;
  } cases[] = {{"en", "ORDER CONFIRMATION", "Qty"}, {"no", "ORDREBEKREFTELSE", "Antall"}};
  for (const Case& c : cases) {
    Set("TranselateLang", QLatin1String(c.lang));
    PrintEngine seen;
    RecordingSurface s = Run([&] {
      PageHeader(QStringLiteral("ORDREBEKREFTELSE"), true);
      // The file's key is "antall" but the text is "Antall", so looking up a translation ignores
      // case.
      TextFromRight(30, QStringLiteral("Antall"));
      Text(2, QStringLiteral("Sum"));
      seen = Engine();
    });
    SCOPED_TRACE(c.lang);
    const RecordedItem* title = s.FindText(QLatin1String(c.title));
    ASSERT_NE(title, nullptr);
    // Right-aligned by the width of what was drawn.
    EXPECT_GE(Right(title), seen.PageRightPx - 2 * kPpm);
    EXPECT_LE(Right(title), seen.PageRightPx);
    const RecordedItem* qty = s.FindText(QLatin1String(c.qty));
    ASSERT_NE(qty, nullptr);
    // "Qty" still ends 31 to 32 mm inside the right edge, so TextFromRight measures the translated
    // text, not the original.
    EXPECT_GE(Right(qty), seen.PageRightPx - 32 * kPpm);
    EXPECT_LE(Right(qty), seen.PageRightPx - 31 * kPpm);
    // Finding "Beløp" shows that the 8-bit file is read back as Latin-1.
    EXPECT_NE(s.FindText(QLatin1String(c.lang) == QLatin1String("en") ? QStringLiteral("Beløp") : QStringLiteral("Sum")),
              nullptr);
  }
}

TEST_F(EngineTest, MissingOrUnsafeLanguageFileSwitchesTranslationOff) {
  // A code that would leave the settings folder is never used as a file name.
  QDir(dir_.path()).mkpath(QStringLiteral("sub"));
  // With the file name prefix "language.", the first code below would resolve to sub/x, which
  // holds a translation. Seeing "Antall" unchanged therefore shows the code was refused before any
  // file was read.
  QFile f(dir_.filePath(QStringLiteral("sub/x")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Antall=HACKED\n");
  f.close();
  Set("UseTranselate", QStringLiteral("1"));
  for (const char* lang : {"../language.sub/x", "de"}) {
    Set("TranselateLang", QLatin1String(lang));
    bool onAfter = true;
    RecordingSurface s = Run([&] {
      Text(0, QStringLiteral("Antall"));
      onAfter = Engine().TranslateOn;
    });
    EXPECT_EQ(s.Texts(), QStringList{QStringLiteral("Antall")}) << lang;
    EXPECT_FALSE(onAfter) << lang;
  }
  // Neither of the two failures above has posted a message yet.
  EXPECT_TRUE(messages_.isEmpty());
  // The sixth failure gives up for good: message, and the setting off.
  for (int i = 0; i < 4; ++i) Run([] { Text(0, QStringLiteral("Antall")); });
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], QStringLiteral("FEIL: Deaktiverer språkstøtte på grunn av for mange feil"));
  EXPECT_FALSE(settings_.ReadBool(QStringLiteral("UseTranselate"), true));
  // Letters, underscore and hyphen are accepted; an empty code and a 17-letter code are refused.
  EXPECT_TRUE(IsValidLanguageCode(QStringLiteral("nb_NO-x")));
  EXPECT_FALSE(IsValidLanguageCode(QString()));
  EXPECT_FALSE(IsValidLanguageCode(QStringLiteral("abcdefghijklmnopq")));
}

TEST_F(EngineTest, ColoursPrintBlackWhenColourIsOff) {
  for (const char* setting : {"0", "-2"}) {
    Set("Skriver_BrukFarge", QLatin1String(setting));
    RecordingSurface s = Run([] {
      SetTextColour(Qt::red);
      Text(0, QStringLiteral("Rød"));
    });
    // The value -2 draws set colours in black, while 0 leaves red as red on this surface.
    const QColor expected = QLatin1String(setting) == QLatin1String("-2") ? QColor(Qt::black) : QColor(Qt::red);
    EXPECT_EQ(s.FindText(QStringLiteral("Rød"))->colour, expected) << setting;
  }
}

TEST_F(EngineTest, ShadeAndDashedRule) {
  PrintEngine seen;
  RecordingSurface s = Run([&] {
    SetLine(10);
    // SetLine(10) is 10 mm below the 25 mm top margin. The band starts a quarter millimetre above
    // that line: 350 - 10 / 4 = 348 px with integer division, and it spans from the left margin to
    // the right edge.
    ShadeLine();
    DashedRule(5, 10);
    seen = Engine();
  });
  ASSERT_EQ(s.Items().size(), 2);
  const RecordedItem& shade = s.Items()[0];
  EXPECT_EQ(shade.kind, RecordedItem::RectItem);
  EXPECT_EQ(shade.fill, QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(shade.rect.left(), seen.MarginLeftPx);
  EXPECT_EQ(shade.rect.right(), seen.PageRightPx);
  EXPECT_EQ(shade.rect.top(), 35 * kPpm - kPpm / 4);
  const RecordedItem& rule = s.Items()[1];
  EXPECT_EQ(rule.penStyle, Qt::DashLine);
  // DashedRule(5, 10) runs from 5 mm inside the left margin, +50 px, to 10 mm inside the right
  // edge, -100 px.
  EXPECT_EQ(rule.points[0].x(), seen.MarginLeftPx + 50);
  EXPECT_EQ(rule.points[1].x(), seen.PageRightPx - 100);
  EXPECT_EQ(rule.colour, QColor(0x80, 0x80, 0x80));
}

TEST_F(EngineTest, CopiesAreMadeOnce) {
  struct Case {
    int copies;
    bool byDevice;
    int runs;
  } cases[] = {{3, true, 1}, {3, false, 3}, {1, false, 1}};
  for (const Case& c : cases) {
    Engine().ReportProc = [] { Text(0, QStringLiteral("x")); };
    RecordingSurface s(kPpm);
    s.SetCopies(c.copies, c.byDevice);
    ASSERT_TRUE(RunReport(s));
    EXPECT_EQ(s.JobCount(), c.runs);
  }
}

// Returns what pdftotext writes to stdout, keeping the layout. If the tool does not start, the
// text is empty and the contains checks that use it fail.
QString pdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(EngineTest, PdfPrinterWritesTheJobTitleFile) {
  Engine().PrintTitle = QStringLiteral("O1001");
  // The file name comes from PrintTitle plus .PDF. The folder pdf/ny does not exist yet, so
  // printing must create it.
  Engine().ReportProc = {};  // the built-in test page
  QString path, error;
  const QString folder = dir_.filePath(QStringLiteral("pdf/ny"));
  ASSERT_TRUE(PrintToPdfFolder(folder, &path, &error)) << error.toStdString();
  EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("O1001.PDF")));
  const QString text = pdfText(path);
  EXPECT_TRUE(text.contains(QStringLiteral("Test utskrift"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Høyre")));

  // The setting "PDF-mappe" is the default folder; unset, the user's documents folder
  // (tried in test_print_ui with a home folder of its own).
  EXPECT_EQ(PdfFolder(), DefaultPdfFolder());
  // Even with a trailing slash in the setting, the file lands directly in that folder.
  Set("PDF-mappe", dir_.path() + QStringLiteral("/"));
  ASSERT_TRUE(PrintToPdf(&path, &error));
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("O1001.PDF"))));

  // An unwritable place fails and leaves no file.
  EXPECT_FALSE(PrintToPdfFolder(QStringLiteral("/proc/bedrivo"), &path, &error));
  EXPECT_FALSE(error.isEmpty());
}

// The PDF printer remembers fonts and text widths for the whole job; switching between
// fonts must never give one font's width for another. Measured against Qt's own metrics
// at the PDF resolution, with the fonts made beforehand as batch work makes them.
TEST_F(EngineTest, PdfPrinterWidthsFollowTheFont) {
  PrepareFonts({QStringLiteral("Verdana")}, kPdfResolution);
  QImage device(1, 1, QImage::Format_Mono);
  // Dividing dots per inch by 0.0254 gives dots per metre. That gives this 1x1 image the PDF
  // resolution, so Qt's metrics on it are the reference.
  device.setDotsPerMeterX(qRound(kPdfResolution / 0.0254));
  device.setDotsPerMeterY(qRound(kPdfResolution / 0.0254));
  struct Seen {
    QFont font;
    double width, height;
  };
  QList<Seen> seen;
  const QString text = QStringLiteral("Leveringsbetingelse:  AV 1 234,50");
  Engine().ReportProc = [&] {
    // Sizes 8, 20, 8 and weights plain, bold, plain return to each combination, so a width kept
    // for one font cannot pass for another. seen[0] and seen[1] are 8 pt plain and bold, and
    // seen[3] is 20 pt plain.
    for (const int size : {8, 20, 8}) {
      for (const bool bold : {false, true, false}) {
        SetFontSize(size);
        SetBold(bold);
        Text(0, text);
        seen.append({Engine().Font, TextWidthPx(text), TextHeightPx(text)});
      }
    }
  };
  QString error;
  PdfSurface pdf(dir_.filePath(QStringLiteral("widths.PDF")));
  ASSERT_TRUE(RunReport(pdf, &error)) << error.toStdString();
  ASSERT_EQ(seen.size(), 9);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.font.toString().toStdString());
    const QFontMetricsF expected(s.font, &device);
    // Exact equality: the engine's widths must match Qt's own metrics, not merely come close.
    EXPECT_DOUBLE_EQ(s.width, expected.horizontalAdvance(text));
    EXPECT_DOUBLE_EQ(s.height, expected.height());
  }
  EXPECT_GT(seen[1].width, seen[0].width);  // bold is wider
  EXPECT_GT(seen[3].width, seen[1].width);  // 20 points wider than 8
}

TEST_F(EngineTest, BarcodesScanBackToTheirText) {
  struct Case {
    const char* text;
    const char* readable;  // the symbol's readable text
    const char* scanned;   // what a scanner reads
  } cases[] = {{"VARE-4711", "VARE-4711", "VARE-4711"},
               {"[01]07031234567893[10]A12", "(01)07031234567893(10)A12", "0107031234567893" "10A12"}};
  for (const Case& c : cases) {
    BarcodeResult r;
    RecordingSurface s = Run([&] {
      SetColumnOrigin(0);
      r = DrawBarcode(10, 0, QLatin1String(c.text), 80, 15, true);
    });
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.encodedText, QLatin1String(c.readable));
    const RecordedItem* t = s.FindText(QLatin1String(c.readable));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pos.y(), (25 + 15) * kPpm);  // under the bars
    const QString png = dir_.filePath(QStringLiteral("strek.png"));
    ASSERT_TRUE(s.RenderPage(1).save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // Page 1 is rendered to a PNG and scanned, waiting at most 30 seconds for zbarimg.
    zbar.waitForFinished(30000);
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().remove(QChar(0x1d)), QLatin1String(c.scanned));
  }
  BarcodeResult bad;
  // An unclosed bracket is refused: ok is false, there is an error text, and nothing is drawn.
  RecordingSurface s = Run([&] { bad = DrawBarcode(0, 0, QStringLiteral("[99"), 50, 10, false); });
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.error.isEmpty());
  EXPECT_TRUE(s.Items().isEmpty());
}

// Slashes become underscores, so a title cannot point outside the folder. An empty title or ".."
// falls back to utskrift.PDF.
TEST(PdfFileName, TitlesStayInTheFolder) {
  EXPECT_EQ(PdfFileName(QStringLiteral("F10")), QStringLiteral("F10.PDF"));
  EXPECT_EQ(PdfFileName(QStringLiteral("F10_PURRING")), QStringLiteral("F10_PURRING.PDF"));
  EXPECT_EQ(PdfFileName(QStringLiteral("../../etc/x")), QStringLiteral(".._.._etc_x.PDF"));
  EXPECT_EQ(PdfFileName(QStringLiteral("..")), QStringLiteral("utskrift.PDF"));
  EXPECT_EQ(PdfFileName(QString()), QStringLiteral("utskrift.PDF"));
}

}  // namespace
}  // namespace bedrivo::print::test
