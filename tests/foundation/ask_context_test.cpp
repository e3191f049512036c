// The shared questions' rules (without windows), the program-wide context and the window
// placement rules.
#include "foundation/folders.h"
#include "foundation/scripted_answers.h"
#include "foundation/window_geometry.h"
#include "foundation_env.h"

using namespace bedrivo;
using bedrivo::test::FoundationEnv;

namespace {

// AskTest gives every test workstation user "ola" and a main settings file holding only an empty
// STANDARD section. Its helpers read and write "LastInputStr" in the per-user settings.
class AskTest : public FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    SetWorkstationUser(QStringLiteral("ola"));
    OpenMain(false, QStringLiteral("[STANDARD]\r\n"));
  }
  QString lastInput() {
    // Each helper switches to the user settings and then back to the main settings. That way the
    // test's other reads and writes keep going to the main file.
    UseUserSettings();
    const QString v = ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr"));
    UseMainSettings();
    return v;
  }
  void setLastInput(const QString& v) {
    UseUserSettings();
    WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr"), v);
    UseMainSettings();
  }
};

// FoundationEnv sets no dialog provider, so nothing is asked. A yes/no question returns the
// default passed in, and AskText returns an empty string even when given "12". The empty answer
// does not count as numeric. ChooseFolder returns the start folder with a trailing slash added.
TEST_F(AskTest, WithoutWindowsTheDefaultIsTaken) {
  EXPECT_TRUE(AskYesNo(QStringLiteral("Vil du slette denne posten?"), true));
  EXPECT_FALSE(AskYesNo(QStringLiteral("Vil du slette denne posten?"), false));
  EXPECT_EQ(AskText(QStringLiteral("Søk"), QStringLiteral("12")), QString());
  EXPECT_FALSE(LastInputNumeric());
  EXPECT_EQ(ChooseFolder(QStringLiteral("/srv/data")), QStringLiteral("/srv/data/"));
}

// ScriptedAnswers hands out its queued answers in call order. closeYesNo stands for closing the
// box, which yields that question's default: C? (default true) gives true and D? (default false)
// gives false. Every question and default is recorded in order, all four answers are used up, and
// none mismatched.
TEST_F(AskTest, YesNoAnswersAndTheClosedWindow) {
  ScriptedAnswers answers;
  answers.yes().no().closeYesNo().closeYesNo();
  EXPECT_TRUE(AskYesNo(QStringLiteral("A?"), false));
  EXPECT_FALSE(AskYesNo(QStringLiteral("B?"), true));
  EXPECT_TRUE(AskYesNo(QStringLiteral("C?"), true));
  EXPECT_FALSE(AskYesNo(QStringLiteral("D?"), false));
  EXPECT_EQ(answers.questions(), (QStringList{"A?", "B?", "C?", "D?"}));
  EXPECT_EQ(answers.yesNoDefaults(), (QList<bool>{false, true, true, false}));
  EXPECT_EQ(answers.pendingAnswers(), 0);
  EXPECT_TRUE(answers.mismatches().isEmpty());
}

// Each row presets the stored last input, scripts one typed answer or a cancel, then checks the
// result, the field's starting text, masking, the stored value afterwards and the numeric flag. An
// empty given default shows the stored input, and a given default replaces it. A cancel returns
// empty but keeps what was stored, while typing nothing clears it. Captions containing "passord"
// in any case are masked, start empty and leave the stored value alone.
TEST_F(AskTest, TextPromptRules) {
  struct Case {
    const char* caption;
    const char* given;       // default passed in
    const char* stored;      // "LastInputStr" before
    const char* typed;       // nullptr: "&Avbryt"
    const char* shown;       // the field's starting text
    bool masked;
    const char* result;
    const char* storedAfter;
    bool numeric;
  };
  const Case cases[] = {
      {"Søk", "", "abc", "123", "abc", false, "123", "123", true},
      {"Søk", "gitt", "abc", "x", "gitt", false, "x", "x", false},
      {"Søk", "", "abc", nullptr, "abc", false, "", "abc", false},
      {"Søk", "", "abc", "", "abc", false, "", "", false},
      {"Passord", "", "abc", "hemmelig", "", true, "hemmelig", "abc", false},
      {"Nytt passord", "", "abc", "4711", "", true, "4711", "abc", true},
      {"PASSORD for admin", "", "abc", "x", "", true, "x", "abc", false},
      {"Beløp", "", "", "1,5", "", false, "1,5", "1,5", true},
      {"Beløp", "", "", "-3.25", "", false, "-3.25", "-3.25", true},
      {"Beløp", "", "", "12a", "", false, "12a", "12a", false},
      {"Beløp", "", "", "1.2.3", "", false, "1.2.3", "1.2.3", false},
      {"Beløp", "", "", "inf", "", false, "inf", "inf", false},
  };
  for (const Case& c : cases) {
    // Labels any failure with the caption and the typed text, or "(avbryt)" for a cancel row.
    SCOPED_TRACE(std::string(c.caption) + " / " + (c.typed ? c.typed : "(avbryt)"));
    setLastInput(QString::fromUtf8(c.stored));
    // A new provider per row, so textRequests holds only this row's request.
    ScriptedAnswers answers;
    if (c.typed) answers.text(QString::fromUtf8(c.typed));
    else answers.cancelText();
    EXPECT_EQ(AskText(QString::fromUtf8(c.caption), QString::fromUtf8(c.given)), QString::fromUtf8(c.result));
    // ASSERT rather than EXPECT stops the row before [0] is read from an empty list.
    ASSERT_EQ(answers.textRequests().size(), 1);
    EXPECT_EQ(answers.textRequests()[0].defaultText, QString::fromUtf8(c.shown));
    EXPECT_EQ(answers.textRequests()[0].masked, c.masked);
    EXPECT_EQ(lastInput(), QString::fromUtf8(c.storedAfter));
    EXPECT_EQ(LastInputNumeric(), c.numeric);
  }
  // The last input lives in the per-user file.
  EXPECT_FALSE(ReadFile(etcFolder() + QStringLiteral("ola.INI")).isEmpty());
  // Together with the per-user file holding content, this shows the last input is never written to
  // the main file.
  EXPECT_FALSE(ReadFile(mainFile()).contains(QStringLiteral("LastInputStr")));
}

// Scripted providers nest: constructing inner makes it the current provider, and leaving the block
// restores outer. A text answer queued for a yes/no question is recorded as a mismatch, the
// question gets its default, and the answer stays pending until clear(). A chosen or cancelled
// folder comes back with a trailing slash, and the folder question is recorded as "Valg mappe".
// ShowMessage is recorded as "caption: text".
TEST_F(AskTest, ScriptedAnswersRecordAndRestore) {
  ScriptedAnswers outer;
  {
    ScriptedAnswers inner;
    inner.text(QStringLiteral("feil slags svar"));
    EXPECT_EQ(CurrentDialogProvider(), &inner);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Spørsmål?"), true)) << "a mismatched answer gives the default";
    EXPECT_EQ(inner.mismatches().size(), 1);
    EXPECT_EQ(inner.pendingAnswers(), 1);
    inner.clear();
    inner.folder(QStringLiteral("/srv/valgt"));
    EXPECT_EQ(ChooseFolder(QStringLiteral("/start")), QStringLiteral("/srv/valgt/"));
    EXPECT_EQ(inner.questions(), QStringList{QStringLiteral("Valg mappe")});
    inner.cancelFolder();
    EXPECT_EQ(ChooseFolder(QStringLiteral("/start")), QStringLiteral("/start/"));
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Noe gikk galt"));
    EXPECT_EQ(inner.messages(), QStringList{QStringLiteral("FEIL: Noe gikk galt")});
  }
  EXPECT_EQ(CurrentDialogProvider(), &outer);
}

TEST(AppContextTest, DateContextAndReset) {
  // Initialising from a date sets the year, a full-year period as yyyy.MM.dd text, and an
  // entrydate filter that puts the upper bound first.
  InitDateContext(QDate(2013, 12, 10));
  const PeriodContext& p = App().period;
  EXPECT_EQ(p.CurrentYear, QStringLiteral("2013"));
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2013.01.01"));
  EXPECT_EQ(p.ReportPeriodTo, QStringLiteral("2013.12.31"));
  EXPECT_EQ(p.YearEntriesFilter, QStringLiteral("entrydate<='2013.12.31' AND entrydate>='2013.01.01'"));

  // A valid period rebuilds the filter. Text with quotes or in day-first order is refused, and the
  // earlier period stays.
  EXPECT_TRUE(SetReportPeriod(QStringLiteral("2013.03.01"), QStringLiteral("2013.03.31")));
  EXPECT_EQ(p.YearEntriesFilter, QStringLiteral("entrydate<='2013.03.31' AND entrydate>='2013.03.01'"));
  // The period ends up in SQL text: anything but a plain date is refused.
  EXPECT_FALSE(SetReportPeriod(QStringLiteral("2013.01.01' OR '1'='1"), QStringLiteral("2013.12.31")));
  EXPECT_FALSE(SetReportPeriod(QStringLiteral("01.01.2013"), QStringLiteral("2013.12.31")));
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2013.03.01"));

  App().rules.ConfirmDeletes = false;
  App().SetImportRunning(QStringLiteral("orders"), true);
  App().user.CurrentUserId = 7;
  App().doc.CurrentOrderId = 12;
  App().doc.CurrentSaleNumber = 3;
  EXPECT_TRUE(App().IsImportRunning(QStringLiteral("orders")));
  EXPECT_FALSE(App().IsImportRunning(QStringLiteral("offer")));
  // ClearDocumentContext zeroes only the document fields; the user id survives.
  App().ClearDocumentContext();
  EXPECT_EQ(App().doc.CurrentOrderId, 0);
  EXPECT_EQ(App().doc.CurrentSaleNumber, 0);
  EXPECT_EQ(App().user.CurrentUserId, 7);
  // ResetAppContext restores every default: deletes confirmed, no import running, user 0, and the
  // year taken from today's date.
  ResetAppContext();
  EXPECT_TRUE(App().rules.ConfirmDeletes);
  EXPECT_FALSE(App().IsImportRunning(QStringLiteral("orders")));
  EXPECT_EQ(App().user.CurrentUserId, 0);
  EXPECT_EQ(App().period.CurrentYear, QString::number(QDate::currentDate().year()));
}

// On 1920x1080, layouts 1 and 2 are the top and bottom halves; the lower half is 514 high, not
// 540. Layouts 3 and 4 are the left and right halves at height 1054. Layout 5 is a square with
// side width/3 = 640, placed at (width/3, height/3) = (640, 360). Layouts 0 and 6 give an empty
// rect.
TEST(WindowGeometryTest, Presets) {
  const QSize screen(1920, 1080);
  struct Case {
    int layout;
    QRect expected;
  };
  const Case cases[] = {
      {1, QRect(0, 0, 1920, 540)},   {2, QRect(0, 540, 1920, 514)}, {3, QRect(0, 0, 960, 1054)},
      {4, QRect(960, 0, 960, 1054)}, {5, QRect(640, 360, 640, 640)}, {0, QRect()}, {6, QRect()},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetGeometry(c.layout, screen), c.expected) << c.layout;
  // Integer division truncates: 1001/3 = 333 and 767/3 = 255.
  EXPECT_EQ(PresetGeometry(5, QSize(1001, 767)), QRect(333, 255, 333, 333)) << "thirds truncated";
}

// Fields are left, top, width, height, ppi. The docks shrink the frame, e.g. 1200-100 = 1100 and
// 700-50 = 650. A 300x200 frame is replaced by the whole work area, while 301x201 is kept.
// Negative left and top are clamped to 0.
TEST(WindowGeometryTest, WorkAreaFrame) {
  const QSize workArea(1600, 870);
  struct Case {
    WorkAreaFrame frame;
    int rightDock, bottomDock;
    QRect expected;
  };
  const Case cases[] = {
      {{10, 20, 1200, 700, 96}, 100, 50, QRect(10, 20, 1100, 650)},
      {{10, 20, 300, 200, 96}, 100, 50, QRect(10, 20, 1600, 870)},  // 300/200 or less: the work area
      {{0, 0, 301, 201, 96}, 0, 0, QRect(0, 0, 301, 201)},
      {{-8, -30, 1000, 700, 96}, 0, 0, QRect(0, 0, 1000, 700)},      // never negative
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinFrameGeometry(c.frame, c.rightDock, c.bottomDock, workArea), c.expected);
}

// StoredPlacement is {maximized, left, top, height, width, diverse}, so {100, 50, 400, 500}
// becomes QRect(100, 50, 500, 400). A left edge past the desktop is pulled back to 1920-500 =
// 1420, and a top edge to 1080-400 = 680. A zero stored size or mode "OnlyPos" uses the design
// size. "Win7" keeps maximized and returns "Win7"; otherwise the stored diverse text is returned.
// A window wider than the desktop starts at 0.
TEST(WindowGeometryTest, RestoredPlacement) {
  const QSize desktop(1920, 1080);
  const QSize design(800, 600);
  struct Case {
    const char* what;
    StoredPlacement stored;
    const char* mode;
    QRect geometry;
    bool maximized;
    const char* modeAfter;
  };
  const Case cases[] = {
      {"never placed: top-left, design size", {}, "", QRect(0, 0, 800, 600), false, ""},
      {"stored", {false, 100, 50, 400, 500, "x"}, "", QRect(100, 50, 500, 400), false, "x"},
      {"left beyond the desktop", {false, 2500, 50, 400, 500, ""}, "", QRect(1420, 50, 500, 400), false, ""},
      {"top beyond the desktop", {false, 10, 1200, 400, 500, ""}, "", QRect(10, 680, 500, 400), false, ""},
      {"only the position", {false, 100, 50, 400, 500, "d"}, "OnlyPos", QRect(100, 50, 800, 600), false, "d"},
      {"Win7 keeps its mode", {true, 100, 50, 400, 500, "d"}, "Win7", QRect(100, 50, 500, 400), true, "Win7"},
      {"no size stored", {false, 100, 50, 0, 500, ""}, "", QRect(100, 50, 800, 600), false, ""},
      {"wider than the desktop", {false, 3000, 5, 400, 2500, ""}, "", QRect(0, 5, 2500, 400), false, ""},
      {"negative stored position", {false, -40, -10, 400, 500, ""}, "", QRect(0, 0, 500, 400), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RestoredPlacement r = ComputeRestoredPlacement(c.stored, design, desktop, QString::fromUtf8(c.mode));
    EXPECT_EQ(r.geometry, c.geometry);
    EXPECT_EQ(r.maximized, c.maximized);
    EXPECT_EQ(r.mode, QString::fromUtf8(c.modeAfter));
  }
  // Centering: (800-200)/2+100 = 400 and (600-100)/2+100 = 350. A size larger than the target, or
  // an empty target, gives (0, 0) instead of a negative corner.
  EXPECT_EQ(CenteredOn(QRect(100, 100, 800, 600), QSize(200, 100)), QRect(400, 350, 200, 100));
  EXPECT_EQ(CenteredOn(QRect(0, 0, 100, 100), QSize(300, 300)), QRect(0, 0, 300, 300));
  EXPECT_EQ(CenteredOn(QRect(), QSize(300, 300)), QRect(0, 0, 300, 300));
}

// This fixture has no preset user or main file, so each test opens its own main file holding the
// WinFrame keys.
class PlacementStoreTest : public FoundationEnv {};

// A placement is written to the per-user ola.INI under "VINDU-" plus the form name, with Maximized
// as 1 and the keys in a fixed order. It reads back unchanged. The work-area frame comes from the
// WinFrame and WinPPI keys of STANDARD. The caller's pushed section "KALLER" is current again
// after both the write and the reads.
TEST_F(PlacementStoreTest, PlacementIsKeptInThePerUserFile) {
  SetWorkstationUser(QStringLiteral("ola"));
  OpenMain(false, QStringLiteral("[STANDARD]\r\nWinFrameLeft=5\r\nWinFrameTop=6\r\nWinFrameWidth=1000\r\n"
                                 "WinFrameHeight=700\r\nWinPPI=96\r\n"));
  PushSection(QStringLiteral("KALLER"));
  WriteWindowPlacement(QStringLiteral("CompanyListForm"), StoredPlacement{true, 10, 20, 300, 400, QStringLiteral("Diverse tekst")});
  EXPECT_EQ(CurrentSection(), QStringLiteral("KALLER"));
  EXPECT_TRUE(ReadFile(etcFolder() + QStringLiteral("ola.INI"))
                  .contains(QStringLiteral("[VINDU-CompanyListForm]\r\nMaximized=1\r\nLeft=10\r\nTop=20\r\nHeight=300\r\n"
                                           "Width=400\r\nDiverse=Diverse tekst\r\n")));
  const StoredPlacement p = ReadWindowPlacement(QStringLiteral("CompanyListForm"));
  EXPECT_TRUE(p.maximized);
  EXPECT_EQ(QRect(p.left, p.top, p.width, p.height), QRect(10, 20, 400, 300));
  EXPECT_EQ(p.diverse, QStringLiteral("Diverse tekst"));
  const WorkAreaFrame f = ReadWorkAreaFrame();
  EXPECT_EQ(QRect(f.left, f.top, f.width, f.height), QRect(5, 6, 1000, 700));
  EXPECT_EQ(f.ppi, 96);
  EXPECT_EQ(CurrentSection(), QStringLiteral("KALLER"));
}

}  // namespace
