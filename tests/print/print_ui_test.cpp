// The preview window and PrintNow with its printer dialog, offscreen.
#include "foundation/app_context.h"
#include "foundation/window_geometry.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/preview_window.h"
#include "print/ui/print_now.h"
#include "print/ui/print_setup_form.h"
#include "print/ui/printer_dialog.h"
#include "print_fixture.h"
#include "support/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

namespace bedrivo::print::test {
namespace {

// A printout of three sheets.
void threePages() {
  // The header is drawn before the loop and again right after each NewPage, so every sheet opens
  // with it; PageFull(1) is asked before each line is written. With the 10 mm top and bottom
  // margins from the fixture, the tests below expect these 150 lines to fill exactly three sheets,
  // with "Linje 150" on the third.
  PageHeader(QStringLiteral("LISTE"), false);
  for (int i = 1; i <= 150; ++i) {
    if (PageFull(1)) {
      NewPage();
      PageHeader(QStringLiteral("LISTE"), false);
    }
    Text(2, QStringLiteral("Linje %1").arg(i));
    NewLine(1);
  }
}

// Every test here prints the same report: threePages under the title "F77", with 10 mm top and
// bottom margins. The PDF tests look for the file F77.PDF, which takes its name from that title.
class PrintUiTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    Set("Skriver_ToppMarg", QStringLiteral("10"));
    Set("Skriver_BunnMarg", QStringLiteral("10"));
    Engine().PrintTitle = QStringLiteral("F77");
    Engine().ReportProc = threePages;
  }
  // The dialog answers set by the tests capture their locals by reference, so the answer is
  // cleared before those locals are gone. PreviewWindow is reached through Instance and Existing
  // and outlives a test, so it is hidden to let the next test find it closed.
  void TearDown() override {
    SetPrinterDialogAnswer({});
    if (PreviewWindow* w = PreviewWindow::Existing()) w->hide();
    PrintTest::TearDown();
  }
};

TEST_F(PrintUiTest, PreviewShowsEveryPage) {
  Set("PreViewZoom", QStringLiteral("2"));
  ShowPreview();
  PreviewWindow& w = PreviewWindow::Instance();
  bedrivo::test::ProcessEvents();
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Forhåndsvisning"));
  EXPECT_EQ(w.PageCount(), 3);
  EXPECT_NE(w.Recording().FindText(QStringLiteral("Linje 150"), 3), nullptr);
  // The zoom is read back from the engine rather than taken as the 2 set above. At zoom 2 the
  // paint area is 3 × (594 + kGap) + kGap high: each A4 sheet is 297 mm times the zoom with a gap
  // under it, plus one more gap on top.
  const int zoom = Engine().PreviewZoom;
  EXPECT_GE(zoom, 1);
  // The paint area holds exactly the three sheets.
  EXPECT_EQ(w.Pages()->height(), 3 * (297 * zoom + PreviewPages::kGap) + PreviewPages::kGap);

  // One step in widens the area to the A4 width of 210 mm times the new zoom plus a gap on each
  // side; from zoom 2 that is 630 + 2 × kGap.
  w.ZoomIn();
  EXPECT_EQ(Engine().PreviewZoom, zoom + 1);
  EXPECT_EQ(w.Pages()->width(), 210 * (zoom + 1) + 2 * PreviewPages::kGap);
  // zoom + 3 steps out is three more than are needed to reach 1, so the check below shows the zoom
  // is held at 1; the page count must not change with it.
  for (int i = 0; i < zoom + 3; ++i) w.ZoomOut();
  EXPECT_EQ(Engine().PreviewZoom, 1);  // not below 1
  EXPECT_EQ(w.PageCount(), 3);

  // Rotating turns the engine to landscape and stores RotatedView at once; at zoom 1 a landscape
  // sheet is 297 mm wide, hence 297 + 2 × kGap.
  w.Rotate();
  EXPECT_TRUE(Engine().Landscape);
  EXPECT_TRUE(settings_.ReadBool(QStringLiteral("RotatedView")));
  EXPECT_EQ(w.Pages()->width(), 297 + 2 * PreviewPages::kGap);
  // Rotated back so that the picture saved next holds portrait sheets.
  w.Rotate();

  // "Lagre": the whole paint area as one JPEG picture.
  const QString jpg = dir_.filePath(QStringLiteral("forhånd.jpg"));
  // The picture is expected at 210 by 891 pixels: three portrait sheets at zoom 1, stacked, with
  // no gap counted in the size.
  ASSERT_TRUE(w.SaveImage(jpg));
  QImageReader r(jpg);
  EXPECT_EQ(r.format(), QByteArray("jpeg"));
  EXPECT_EQ(r.size(), QSize(210, 3 * 297));

  // The context menu must offer these five entries in exactly this order.
  QStringList entries;
  for (QAction* a : w.ContextMenu()->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Oppdater"), QStringLiteral("Utskrift"), QStringLiteral("Lagre"),
                                  QStringLiteral("Zoom"), QStringLiteral("Roter")}));
  // Closing stores the zoom in use, which the ZoomOut calls left at 1, not the 2 the test began
  // with.
  w.close();
  EXPECT_EQ(settings_.ReadInteger(QStringLiteral("PreViewZoom")), 1);
}

// Runs pdftotext with -layout, writing to standard output ("-"), and waits up to 30 seconds.
// Whatever it printed is returned as UTF-8, and an empty string comes back when it printed
// nothing, which makes the contains checks fail.
QString PdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A preview that fills the screen has its own way out: the tool bar, and Esc.
TEST_F(PrintUiTest, PreviewToolBarMovesPagesSavesAndEscCloses) {
  Set("PreViewZoom", QStringLiteral("2"));
  ShowPreview();
  PreviewWindow& w = PreviewWindow::Instance();
  // The window is made smaller than the pages so that they do not all fit and paging has somewhere
  // to go.
  w.resize(600, 500);
  bedrivo::test::ProcessEvents();
  QStringList tools;
  // Separators and actions without text are left out, so only the named tools are compared, in
  // tool bar order.
  for (QAction* a : w.ToolBar()->actions())
    if (!a->isSeparator() && !a->text().isEmpty()) tools << a->text();
  EXPECT_EQ(tools, (QStringList{QStringLiteral("Lukk"), QStringLiteral("Utskrift"), QStringLiteral("Lagre"),
                                QStringLiteral("Zoom inn"), QStringLiteral("Zoom ut"), QStringLiteral("Hele siden"),
                                QStringLiteral("Sidebredde"), QStringLiteral("Forrige side"), QStringLiteral("Neste side")}));
  EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Side 1 av 3"));
  // Page Down moves one sheet and the label follows it.
  QTest::keyClick(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Side 2 av 3"));
  // A page past the end is held at the last one, 3.
  w.GoToPage(9);
  EXPECT_EQ(w.CurrentPage(), 3);
  EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Side 3 av 3"));
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.PageLabel()->text(), QStringLiteral("Side 2 av 3"));

  // "Lagre" as PDF is the PDF printer's output; the picture formats stay.
  QString error;
  const QString pdf = dir_.filePath(QStringLiteral("utskrift.pdf"));
  // The PDF comes from the PDF printer; the error text is shown when saving fails.
  ASSERT_TRUE(w.SaveAs(pdf, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Linje 1"))) << text.left(300).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Linje 150")));
  // Saving must leave the recorded pages as they were.
  EXPECT_EQ(w.PageCount(), 3);
  const QString png = dir_.filePath(QStringLiteral("utskrift.png"));
  ASSERT_TRUE(w.SaveAs(png, &error));
  EXPECT_EQ(QImageReader(png).format(), QByteArray("png"));
  // A folder that cannot be made (a file stands in its place) is an error, not a success.
  EXPECT_FALSE(w.SaveAs(png + QStringLiteral("/x.pdf"), &error));
  EXPECT_FALSE(error.isEmpty());

  // Esc hides the window.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

// A fresh installation prints: without "PDF-mappe" the PDF printer writes to
// Documents/Bedrivo/PDF, made for this user only.
TEST_F(PrintUiTest, ThePdfPrinterWorksWithoutAFolderSetting) {
  // HOME and XDG_CONFIG_HOME are pointed into the test folder so that the default PDF folder is
  // made there. EXPECT rather than ASSERT is used below, so the restore at the end always runs.
  const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", dir_.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
  // An empty folder setting is what makes PdfFolder fall back to Documents/Bedrivo/PDF under HOME.
  Set("PDF-mappe", QString());
  const QString folder = dir_.path() + QStringLiteral("/Documents/Bedrivo/PDF/");
  EXPECT_EQ(PdfFolder(), folder);
  QString path, error;
  EXPECT_TRUE(PrintToPdf(&path, &error)) << error.toStdString();
  // The file takes its name from the title, F77, with the extension in capitals.
  EXPECT_EQ(path, folder + QStringLiteral("F77.PDF"));
  EXPECT_TRUE(QFile::exists(path));
  // Group and other may neither read nor write the folder, so all four of their bits must be
  // clear.
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  qputenv("HOME", home);
  // qgetenv gives an empty value for an unset variable, so an empty saved value is restored by
  // unsetting, not by setting it to empty.
  if (config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", config);
}

// The preview opens where it was last closed, kept under "UTSKRIFTFORM".
TEST_F(PrintUiTest, PreviewKeepsItsPlacement) {
  // The window mode is cleared for this test and put back at the end.
  const QString mode = App().window.WindowMode;
  App().window.WindowMode.clear();
  StoredPlacement stored;
  stored.left = 30;
  stored.top = 40;
  stored.width = 420;
  stored.height = 310;
  WriteWindowPlacement(QStringLiteral("UTSKRIFTFORM"), stored);
  ShowPreview();
  PreviewWindow& w = PreviewWindow::Instance();
  bedrivo::test::ProcessEvents();
  // The stored left, top, width and height come back as the window's position and size.
  EXPECT_EQ(QRect(w.pos(), w.size()), QRect(30, 40, 420, 310));

  // Closing stores the window's current position and size under the same key.
  w.move(60, 70);
  w.resize(500, 360);
  w.close();
  const StoredPlacement saved = ReadWindowPlacement(QStringLiteral("UTSKRIFTFORM"));
  EXPECT_EQ(QRect(saved.left, saved.top, saved.width, saved.height), QRect(60, 70, 500, 360));
  // Instance hands back the same window, so w still refers to it after the close and the second
  // ShowPreview.
  ShowPreview();
  bedrivo::test::ProcessEvents();
  EXPECT_EQ(QRect(w.pos(), w.size()), QRect(60, 70, 500, 360));
  App().window.WindowMode = mode;
}

TEST_F(PrintUiTest, PreviewClickReportsThePositionFromTheMarginCorner) {
  Set("PreViewZoom", QStringLiteral("4"));
  QPoint seen(-1, -1);
  Engine().PreviewClick = [&](QPoint p) { seen = p; };
  ShowPreview();
  PreviewWindow& w = PreviewWindow::Instance();
  // 30 mm right and 20 mm down on the second sheet.
  const int zoom = Engine().PreviewZoom;
  // At zoom 4 this is x = kGap + 120 and y = kGap + 1188 + kGap + 80, which lies past the first
  // sheet and its gap, on sheet 2.
  const QPoint onSheet2(PreviewPages::kGap + 30 * zoom, PreviewPages::kGap + 297 * zoom + PreviewPages::kGap + 20 * zoom);
  w.Clicked(onSheet2);
  // The callback gets the point measured from the margin corner of the sheet, in zoomed pixels. At
  // zoom 4 that is 120 − 100 = 20 across and 80 − 40 = 40 down, with 10 being the top margin set
  // in the fixture.
  EXPECT_EQ(seen, QPoint(30 * zoom - 25 * zoom, 20 * zoom - 10 * zoom));
  // The callback captures seen by reference, so it is removed before seen goes out of scope.
  Engine().PreviewClick = {};
}

TEST_F(PrintUiTest, PrintNowToTheBuiltInPdfPrinter) {
  Set("PDF-mappe", dir_.path());
  // Cancelled in the dialog: nothing printed.
  SetPrinterDialogAnswer([](PrinterDialog&) { return false; });
  EXPECT_FALSE(PrintNow());
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("F77.PDF"))));

  QStringList offered;
  // This answer records every printer offered, in order, and then picks the PDF printer.
  SetPrinterDialogAnswer([&](PrinterDialog& d) {
    for (int i = 0; i < d.PrinterBox()->count(); ++i) offered << d.PrinterBox()->itemText(i);
    d.PrinterBox()->setCurrentIndex(d.PrinterBox()->findText(PdfPrinterName()));
    return true;
  });
  EXPECT_TRUE(PrintNow());
  // The PDF printer is first in the list.
  EXPECT_EQ(offered.value(0), PdfPrinterName());
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("F77.PDF"))));
  // The title went with the job: the next printout that names none is not "F77".
  EXPECT_EQ(Engine().PrintTitle, QString::fromLatin1(kDefaultPrintTitle));
}

TEST_F(PrintUiTest, DirectPrintingSkipsTheDialog) {
  Set("PDF-mappe", dir_.path());
  // With Skriver_VisDialog at 1, printing goes straight to DefaultPrinterName. The answer below
  // would set asked if the dialog were shown.
  Set("Skriver_VisDialog", QStringLiteral("1"));
  Set("DefaultPrinterName", PdfPrinterName());
  bool asked = false;
  SetPrinterDialogAnswer([&](PrinterDialog&) { return asked = true; });
  // LandscapeOnce is set before printing and must be cleared by it.
  Engine().LandscapeOnce = true;
  EXPECT_TRUE(PrintNow());
  EXPECT_FALSE(asked);
  EXPECT_FALSE(Engine().LandscapeOnce);  // one print only
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("F77.PDF"))));
}

TEST_F(PrintUiTest, PrintSetupLoadsAndStoresTheSettings) {
  Set("DefaultPrinterName", PdfPrinterName());
  Set("Skriver_ToppMarg", QStringLiteral("abc"));  // unreadable: the screen shows 25
  Set("Skriver_VenstreMarg", QStringLiteral("15"));
  Set("Skriver_VisDialog", QStringLiteral("1"));
  // An unreadable Girojustering is stored back as -4 when the form closes.
  Set("Girojustering", QStringLiteral("x"));
  PrintSetupForm form;
  form.show();
  bedrivo::test::ProcessEvents();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Utskriftsinnstillinger"));
  ASSERT_NE(form.Printers()->currentItem(), nullptr);
  EXPECT_EQ(form.Printers()->currentItem()->text(), PdfPrinterName());
  // Going by the settings checked after closing, Margin(0) shows Skriver_ToppMarg, Margin(1)
  // Skriver_BunnMarg and Margin(2) Skriver_VenstreMarg.
  EXPECT_EQ(form.Margin(0)->value(), 25);
  EXPECT_EQ(form.Margin(2)->value(), 15);
  EXPECT_TRUE(form.Direct()->isChecked());
  EXPECT_EQ(form.HeaderFont()->currentText(), QStringLiteral("Verdana"));
  EXPECT_EQ(form.Language()->text(), QStringLiteral("no"));

  // The landscape box writes to the engine as soon as it is ticked, not when the form closes.
  form.LandscapeBox()->setChecked(true);
  EXPECT_TRUE(Engine().Landscape);  // at once
  form.Margin(1)->setValue(12);
  form.Direct()->setChecked(false);
  // A language value shaped like a path is not stored; "no" is kept.
  form.Language()->setText(QStringLiteral("../../x"));
  // Choosing the default printer stores an empty printer name and the index -1.
  auto* useDefault = qobject_cast<QPushButton*>(bedrivo::test::FindChildByText(&form, QStringLiteral("Bruk standardskriver")));
  ASSERT_NE(useDefault, nullptr);
  useDefault->click();
  // The settings are written when the form closes.
  form.close();

  // The default "?" tells an empty stored value apart from a missing one.
  EXPECT_EQ(settings_.ReadString(QStringLiteral("DefaultPrinterName"), QStringLiteral("?")), QString());
  EXPECT_EQ(settings_.ReadString(QStringLiteral("Skriver_Index")), QStringLiteral("-1"));
  EXPECT_EQ(settings_.ReadString(QStringLiteral("Skriver_ToppMarg")), QStringLiteral("25"));
  EXPECT_EQ(settings_.ReadString(QStringLiteral("Skriver_BunnMarg")), QStringLiteral("12"));
  EXPECT_EQ(settings_.ReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
  EXPECT_TRUE(settings_.ReadBool(QStringLiteral("RotatedView")));
  EXPECT_EQ(settings_.ReadString(QStringLiteral("TranselateLang")), QStringLiteral("no"));
  EXPECT_EQ(settings_.ReadString(QStringLiteral("Girojustering")), QStringLiteral("-4"));
}

}  // namespace
}  // namespace bedrivo::print::test
