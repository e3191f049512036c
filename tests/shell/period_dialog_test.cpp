// The period dialog and the month picker as widgets, offscreen.
#include "foundation/app_context.h"
#include "shell/ui/period_dialog.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace bedrivo;
using bedrivo::test::ProcessEvents;

namespace {

std::string Shown(QDateEdit* e) { return e->text().toStdString(); }

// Runs `step` on the visible dialog of that class once its exec() runs.
template <typename Dialog>
void OnDialog(std::function<void(Dialog&)> step) {
  // The zero-delay timer fires only once the event loop runs, and for a modal dialog that happens
  // inside its exec(). So OnDialog is called before the call that opens the dialog, and the step
  // then sees the dialog open. If no visible dialog of the class exists when the timer fires,
  // nothing runs.
  QTimer::singleShot(0, [step] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
        // Only the first visible match is handled; the return ends the scan.
        step(*d);
        return;
      }
  });
}

// Every test starts from a fresh app context with the date context fixed at 15 January 2025, so
// relative presets such as this year or last month resolve to fixed dates.
class PeriodDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAppContext();
    InitDateContext(QDate(2025, 1, 15));
  }
  void TearDown() override { ResetAppContext(); }
  // Selects a preset by its exact list text. The ASSERT fails the test when the text matches no
  // item or several. Because it sits in a void helper, it returns only from choose, not from the
  // test.
  void choose(ui::PeriodDialog& d, const QString& preset) {
    const auto items = d.presetList()->findItems(preset, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << preset.toStdString();
    d.presetList()->setCurrentItem(items.first());
  }
};

// A dialog opened for 15 January 2025 starts on the "Dette år" preset, so the edits span the whole
// of 2025 and the year button names it.
TEST_F(PeriodDialogTest, OpensOnTheReportPeriodWithThePresetsAndTheYear) {
  ui::PeriodDialog d(nullptr, QDate(2025, 1, 15));
  d.show();
  ProcessEvents();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Velg tidsområde:"));
  EXPECT_EQ(d.presetList()->count(), 21);
  EXPECT_EQ(d.presetList()->item(18)->text(), QStringLiteral("Jui - August"));
  EXPECT_EQ(d.presetList()->currentItem()->text(), QStringLiteral("Dette år"));
  EXPECT_EQ(Shown(d.fromEdit()), "01.01.2025");
  EXPECT_EQ(Shown(d.toEdit()), "31.12.2025");
  EXPECT_EQ(d.yearButton()->text(), QStringLiteral("2025"));
}

// From 15 January 2025, "Forrige måned" gives December 2024, and one step back gives November,
// whose last day is the 30th. Two steps forward then give January 2025. OK writes that January
// into App().period: dates as yyyy.MM.dd, an entrydate filter over the same two dates, the
// preset's name with the shown span, and week 0 for a month span.
TEST_F(PeriodDialogTest, JanuaryRollsBackToDecemberAndOkStoresThePeriod) {
  ui::PeriodDialog d(nullptr, QDate(2025, 1, 15));
  d.show();
  ProcessEvents();
  choose(d, QStringLiteral("Forrige måned"));
  EXPECT_EQ(Shown(d.fromEdit()), "01.12.2024");
  EXPECT_EQ(Shown(d.toEdit()), "31.12.2024");
  d.backButton()->click();
  EXPECT_EQ(Shown(d.fromEdit()), "01.11.2024");
  EXPECT_EQ(Shown(d.toEdit()), "30.11.2024");
  d.forwardButton()->click();
  d.forwardButton()->click();
  EXPECT_EQ(Shown(d.fromEdit()), "01.01.2025");
  EXPECT_EQ(Shown(d.toEdit()), "31.01.2025");
  d.okButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const PeriodContext& p = App().period;
  EXPECT_EQ(p.ReportPeriodFrom, QStringLiteral("2025.01.01"));
  EXPECT_EQ(p.ReportPeriodTo, QStringLiteral("2025.01.31"));
  EXPECT_EQ(p.YearEntriesFilter, QStringLiteral("entrydate<='2025.01.31' AND entrydate>='2025.01.01'"));
  EXPECT_EQ(p.PeriodDescription, QStringLiteral("Forrige måned (01.01.2025-31.01.2025)"));
  EXPECT_EQ(p.PeriodWeek, 0);
}

// Sets a week preset first, then snapshots the whole period context. The loop runs once with
// Avbryt and once with the close box. Each pass moves the preset, steps back and types a date
// before rejecting, and every stored field must still equal the snapshot.
TEST_F(PeriodDialogTest, CancelAndTheCloseBoxChangeNothing) {
  SetPeriodPreset(PeriodPreset::ThisWeek, QDate(2025, 1, 15));
  const PeriodContext before = App().period;
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Avbryt");
    ui::PeriodDialog d(nullptr, QDate(2025, 1, 15));
    d.show();
    ProcessEvents();
    EXPECT_EQ(d.presetList()->currentItem()->text(), QStringLiteral("Denne uken"));
    choose(d, QStringLiteral("Forrige år"));
    // Last year from 2025 shows 2024 on the year button as well as in the edits.
    EXPECT_EQ(d.yearButton()->text(), QStringLiteral("2024"));
    d.backButton()->click();
    d.fromEdit()->setDate(QDate(2020, 2, 2));
    if (closeBox) d.close();
    else d.cancelButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    const PeriodContext& p = App().period;
    EXPECT_EQ(p.ReportPeriodFrom, before.ReportPeriodFrom);
    EXPECT_EQ(p.ReportPeriodTo, before.ReportPeriodTo);
    EXPECT_EQ(p.YearEntriesFilter, before.YearEntriesFilter);
    EXPECT_EQ(p.PeriodWeek, before.PeriodWeek);
    EXPECT_EQ(p.PeriodDescription, before.PeriodDescription);
    EXPECT_EQ(p.CurrentYear, before.CurrentYear);
    EXPECT_EQ(p.Preset, before.Preset);
  }
  // The week preset for 15 January 2025 stored week 3, and neither pass changed it.
  EXPECT_EQ(App().period.PeriodWeek, 3);
}

// Typing a from-date switches the preset to "Valgt dato". A to-date earlier than the from-date is
// raised to it, so 1 March becomes 10 March.
TEST_F(PeriodDialogTest, TypedDatesSelectChosenDateAndADoubleClickConfirms) {
  ui::PeriodDialog d(nullptr, QDate(2025, 1, 15));
  d.show();
  ProcessEvents();
  d.fromEdit()->setDate(QDate(2025, 3, 10));
  EXPECT_EQ(d.presetList()->currentItem()->text(), QStringLiteral("Valgt dato"));
  d.toEdit()->setDate(QDate(2025, 3, 1));
  EXPECT_EQ(Shown(d.toEdit()), "10.03.2025") << "a to-date before the from-date becomes the from-date";

  choose(d, QStringLiteral("Forrige uke"));
  QListWidgetItem* item = d.presetList()->currentItem();
  const QRect r = d.presetList()->visualItemRect(item);
  // A click and then a double click on the chosen item accept the dialog without pressing OK.
  QTest::mouseClick(d.presetList()->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(d.presetList()->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The week before Wednesday 15 January 2025 runs from Monday 6 to Sunday 12 January, which is
  // week 2.
  EXPECT_EQ(App().period.ReportPeriodFrom, QStringLiteral("2025.01.06"));
  EXPECT_EQ(App().period.ReportPeriodTo, QStringLiteral("2025.01.12"));
  EXPECT_EQ(App().period.PeriodWeek, 2);
}

// RunPeriodDialog blocks in exec(), so each step is queued with OnDialog just before its call. A
// reject answers false, while "2. kvartal" with OK answers true and stores a from-date of 1 April.
// mid(4) drops the four-digit year, so the check needs no particular year.
TEST_F(PeriodDialogTest, RunPeriodDialogAnswersOkOrCancel) {
  OnDialog<ui::PeriodDialog>([](ui::PeriodDialog& d) { d.reject(); });
  EXPECT_FALSE(ui::RunPeriodDialog());
  OnDialog<ui::PeriodDialog>([this](ui::PeriodDialog& d) {
    choose(d, QStringLiteral("2. kvartal"));
    d.okButton()->click();
  });
  EXPECT_TRUE(ui::RunPeriodDialog());
  EXPECT_EQ(App().period.ReportPeriodFrom.mid(4), QStringLiteral(".04.01"));
}

// The first block checks that a single click only moves the selection, and that reject leaves
// date() at the start date of 10 February.
TEST(MonthPickerTest, ADoubleClickPicksAndClosingKeepsTheStartDate) {
  {
    ui::MonthPickerDialog d(QDate(2025, 2, 10));
    d.show();
    ProcessEvents();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Kalender"));
    EXPECT_EQ(d.calendar()->selectedDate(), QDate(2025, 2, 10));
    // A single click only moves the selection.
    d.calendar()->setSelectedDate(QDate(2025, 2, 20));
    // The signal is emitted directly, so no calendar geometry is needed to hit a day cell.
    Q_EMIT d.calendar()->clicked(QDate(2025, 2, 20));
    EXPECT_TRUE(d.isVisible());
    d.reject();
    EXPECT_EQ(d.date(), QDate(2025, 2, 10));
  }
  struct Case {
    QString text;
    QDate start;
  };
  // PickDate accepts day.month.year, ISO and dotted year-first text; empty text and "0" both fall
  // back to today.
  const Case cases[] = {
      {QStringLiteral("24.12.2025"), QDate(2025, 12, 24)},
      {QStringLiteral("2025-12-24"), QDate(2025, 12, 24)},
      {QStringLiteral("2025.12.24"), QDate(2025, 12, 24)},
      {QString(), QDate::currentDate()},
      {QStringLiteral("0"), QDate::currentDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QDate seen;
    // The step records the day the picker opened on, then activates the next day. PickDate must
    // return that next day, which shows that activation both picks and closes. seen is captured by
    // reference and filled during PickDate's exec, before the checks read it.
    OnDialog<ui::MonthPickerDialog>([&seen](ui::MonthPickerDialog& d) {
      seen = d.calendar()->selectedDate();
      Q_EMIT d.calendar()->activated(seen.addDays(1));
    });
    EXPECT_EQ(ui::PickDate(c.text), c.start.addDays(1));
    EXPECT_EQ(seen, c.start);
  }
}

}  // namespace
