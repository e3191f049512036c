// The calculator's window: entering and refusing, the input keys, dropped figures, the
// clipboard, the stored flags and list, the height, "Mini", and the loan to a modal window.
#include "foundation/foundation_env.h"
#include "foundation/window_geometry.h"
#include "shell/screen_registry.h"
#include "support/widgets.h"
#include "tools/ui/calculator_form.h"
#include "tools/ui/tool_screens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace bedrivo::tools::ui {
namespace {

// Each test opens the main window first (OpenMain(false)) and then builds its own calculator
// window.
class CalculatorForm : public test::FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
  }
  // Enters the text into the input and presses Return, the way an entry is committed.
  static void Enter(KalkulatorForm& f, const QString& text) {
    f.input()->setText(text);
    QTest::keyClick(f.input(), Qt::Key_Return);
  }
  // Lists each entry as "x" when it is checked (counted in the sum) or "-" when it is not,
  // followed by its trimmed text. The newest entry comes first.
  static QStringList Texts(const KalkulatorForm& f) {
    QStringList out;
    for (int i = 0; i < f.list()->count(); ++i)
      out << (f.list()->item(i)->checkState() == Qt::Checked ? QStringLiteral("x") : QStringLiteral("-")) +
                 f.list()->item(i)->text().trimmed();
    return out;
  }
};

TEST_F(CalculatorForm, EnteringAndRefusing) {
  KalkulatorForm f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kvistel Kalkulator"));
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("0.00"));
  QSignalSpy refused(&f, &KalkulatorForm::inputRefused);
  Enter(f, QStringLiteral("1234567.5"));
  ASSERT_EQ(f.list()->count(), 1);
  // Entries are shown with spaces between thousands, two decimals, and blanks on the left.
  EXPECT_EQ(f.list()->item(0)->text(), QStringLiteral("    1 234 567.50"));
  EXPECT_EQ(f.input()->text(), QString());
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("1 234 567.50"));

  // Each of these is refused: a signal is sent, the text stays in the input for correcting, and
  // the list keeps its one entry.
  for (const char* bad : {"0*5", "abc", "2*3/4", "7/0"}) {
    Enter(f, QString::fromUtf8(bad));
    EXPECT_EQ(f.input()->text(), QString::fromUtf8(bad));  // stays for correction
  }
  EXPECT_EQ(refused.count(), 4);
  EXPECT_EQ(f.list()->count(), 1);

  // An entry that starts with an operator works on the current sum: 1 234 567.5 / 5 = 246 913.5.
  // "-0,5" is read with a comma as the decimal sign.
  Enter(f, QStringLiteral("/5"));
  Enter(f, QStringLiteral("-0,5"));
  EXPECT_EQ(Texts(f), (QStringList{"x-0.50", "x246 913.50", "x1 234 567.50"}));
  // Clicking an entry takes it out of the sum; the keyboard's keys type into the input.
  QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.list()->visualItemRect(f.list()->item(1)).center());
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("1 234 567.00"));
  // The keyboard panel's buttons are named "Tast …". Typing 4, 2 and = enters 42 as a new entry.
  f.action(QStringLiteral("Tastatur"))->trigger();
  for (const char* key : {"Tast 4", "Tast 2", "Tast ="}) {
    auto* b = f.findChild<QAbstractButton*>(QString::fromUtf8(key));
    ASSERT_TRUE(b) << key;
    b->click();
  }
  EXPECT_EQ(f.list()->item(0)->text().trimmed(), QStringLiteral("42.00"));
  // "C" empties list and input.
  f.input()->setText(QStringLiteral("9"));
  f.button(QStringLiteral("C"))->click();
  EXPECT_EQ(f.list()->count(), 0);
  EXPECT_EQ(f.input()->text(), QString());
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("0.00"));
}

TEST_F(CalculatorForm, InputKeys) {
  KalkulatorForm f;
  f.show();
  struct Case {
    const char* before;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* after;
  };
  // K squares (12 gives 144) and P gives pi. R gives the square root with 8 decimals, but leaves a
  // negative number as it is. S turns 30 into 0.5. C empties the input.
  const Case cases[] = {
      {"12", Qt::Key_K, Qt::NoModifier, "144"},     {"", Qt::Key_P, Qt::NoModifier, "3.14159265"},
      {"16", Qt::Key_R, Qt::NoModifier, "4.00000000"}, {"-4", Qt::Key_R, Qt::NoModifier, "-4"},
      {"30", Qt::Key_S, Qt::NoModifier, "0.5"},     {"123", Qt::Key_C, Qt::NoModifier, ""},
  };
  for (const Case& c : cases) {
    f.input()->setText(QString::fromUtf8(c.before));
    QTest::keyClick(f.input(), c.key, c.mods);
    EXPECT_EQ(f.input()->text(), QString::fromUtf8(c.after)) << c.before << " " << c.key;
  }
  Enter(f, QStringLiteral("5"));
  Enter(f, QStringLiteral("6"));
  // Ctrl + digit keeps the list under that digit, Ctrl + Shift + digit brings it back.
  QTest::keyClick(f.input(), Qt::Key_3, Qt::ControlModifier);
  const QString file = CalcListFile(QStringLiteral("3"));
  EXPECT_EQ(ReadFile(file), QStringLiteral("1            6.00\r\n1            5.00\r\n"));
  // Shift + C empties the list too.
  QTest::keyClick(f.input(), Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(f.list()->count(), 0);
  // The stored list comes back with its check flags, so the sum is 6 + 5 = 11.
  QTest::keyClick(f.input(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Texts(f), (QStringList{"x6.00", "x5.00"}));
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("11.00"));
}

TEST_F(CalculatorForm, DroppedFiguresAndTheClipboard) {
  KalkulatorForm f;
  f.show();
  Enter(f, QStringLiteral("1234.5"));
  // "*2" doubles the sum to 2 469, which is added as an entry: 1 234.5 + 2 469 = 3 703.5.
  Enter(f, QStringLiteral("*2"));
  EXPECT_EQ(f.figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("3 703.50"));
  // A figure dropped on the input is entered as a number.
  auto drop = [&f](const QByteArray& mimeType, const QByteArray& data) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(mimeType), data);
    const QPoint at = f.input()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.input(), &enter);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.input(), &dropped);
    return dropped.isAccepted();
  };
  // A drop in the calculator's own figure format is accepted and entered, which makes three
  // entries with a sum of 7 407.
  EXPECT_TRUE(drop(kFigureMime, "3703.5"));
  EXPECT_EQ(f.list()->item(0)->text().trimmed(), QStringLiteral("3 703.50"));
  EXPECT_EQ(f.list()->count(), 3);

  // Double clicks put figures on the clipboard without blanks.
  f.action(QStringLiteral("Mva"))->trigger();
  QTest::mouseDClick(f.figure(QStringLiteral("Sum")), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7407.00"));
  QTest::mouseDClick(f.figure(QStringLiteral("SumTekst")), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7407.00"));
  QTest::mouseDClick(f.figure(QStringLiteral("Beløp")), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9258.75"));
  QTest::mouseDClick(f.figure(QStringLiteral("Mva")), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1851.75"));
  // With VAT included, the amount is worked out the other way: 7 407 / 1.25 = 5 925.60.
  f.vatIncludedBox()->setChecked(true);
  EXPECT_EQ(f.amountCaption()->text(), QStringLiteral("eks. mva"));
  QTest::mouseDClick(f.amountCaption(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5925.60"));
}

TEST_F(CalculatorForm, FlagsAndListKeptBetweenSessions) {
  StoredPlacement p;
  p.left = 40;
  p.top = 30;
  p.width = 300;
  p.height = 500;
  // The panel flags, the VAT box, the second operation and the window options checked below are
  // restored from this stored text.
  p.diverse = QStringLiteral("110002001115");
  WriteWindowPlacement(QStringLiteral("KalkulatorForm"), p);
  {
    Calculator saved;
    // A stored list with 200 checked and 50 not checked.
    saved.setEntries({CalcEntry{CalcEntryText(200), true}, CalcEntry{CalcEntryText(50), false}});
    ASSERT_TRUE(saved.saveList(CalcListFile(QString())));
  }
  auto f = std::make_unique<KalkulatorForm>();
  f->show();
  test::ProcessEvents();
  EXPECT_TRUE(f->panel(QStringLiteral("SnittPanel"))->isVisible());
  EXPECT_TRUE(f->panel(QStringLiteral("MvaPanel"))->isVisible());
  EXPECT_FALSE(f->panel(QStringLiteral("AndrePanel"))->isVisible());
  EXPECT_FALSE(f->panel(QStringLiteral("Tastatur"))->isVisible());
  EXPECT_FALSE(f->vatIncludedBox()->isChecked());
  EXPECT_EQ(f->operatorBox()->currentText(), QStringLiteral("*"));
  EXPECT_EQ(f->operandField()->text(), QStringLiteral("15"));
  EXPECT_TRUE(f->action(QStringLiteral("Microsoft Kalkulator modus"))->isChecked());
  EXPECT_TRUE(f->action(QStringLiteral("Alltid øverst"))->isChecked());
  EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Texts(*f), (QStringList{"x200.00", "-50.00"}));
  // Andre is the sum 200 × 15 = 3 000. Snitt counts only the checked entry, so it is 200.
  EXPECT_EQ(f->figure(QStringLiteral("Andre"))->text().trimmed(), QStringLiteral("3 000.00"));
  EXPECT_EQ(f->figure(QStringLiteral("Snitt"))->text().trimmed(), QStringLiteral("200.00"));

  // Microsoft mode: the sum is the newest entry.
  Enter(*f, QStringLiteral("7"));
  EXPECT_EQ(f->figure(QStringLiteral("Sum"))->text().trimmed(), QStringLiteral("7.00"));

  f->action(QStringLiteral("Andre utregning"))->trigger();
  f->operatorBox()->setCurrentIndex(1);
  f->operandField()->setText(QStringLiteral("2"));
  // With the second operator in the box and operand 2, the sum 7 gives 3.50.
  EXPECT_EQ(f->figure(QStringLiteral("Andre"))->text().trimmed(), QStringLiteral("3.50"));
  f->close();
  // Closing writes the flags and the list back. The file shows each entry's check flag as it is
  // when the window closes.
  EXPECT_EQ(ReadWindowPlacement(QStringLiteral("KalkulatorForm")).diverse, QStringLiteral("11100100112"));
  EXPECT_EQ(ReadFile(CalcListFile(QString())),
            QStringLiteral("1            7.00\r\n0          200.00\r\n0           50.00\r\n"));
}

TEST_F(CalculatorForm, HeightFollowsTheListAndMini) {
  KalkulatorForm f;
  f.show();
  // With this option on, each new entry makes the window 14 pixels taller.
  f.action(QStringLiteral("Juster vindu etter antall"))->trigger();
  test::ProcessEvents();
  const int base = f.height();
  for (const char* v : {"1", "2", "3"}) Enter(f, QString::fromUtf8(v));
  test::ProcessEvents();
  EXPECT_EQ(f.height(), base + 3 * 14);
  // Recomputing without a new entry does not grow the window.
  f.vatIncludedBox()->toggle();
  f.action(QStringLiteral("Merk ingen"))->trigger();
  test::ProcessEvents();
  EXPECT_EQ(f.height(), base + 3 * 14);
  // All three entries were unchecked, so deleting the unchecked ones empties the list and the
  // window goes back to its first height.
  f.action(QStringLiteral("Slett umerkede"))->trigger();
  test::ProcessEvents();
  EXPECT_EQ(f.height(), base);

  const int normal = f.height();
  QAction* mini = f.action(QStringLiteral("Mini"));
  // Mini hides the list and renames the action "Normal". A second trigger brings back both the
  // list and the height.
  mini->trigger();
  test::ProcessEvents();
  EXPECT_LT(f.height(), normal);
  EXPECT_EQ(mini->text(), QStringLiteral("Normal"));
  EXPECT_FALSE(f.list()->isVisible());
  mini->trigger();
  test::ProcessEvents();
  EXPECT_EQ(f.height(), normal);
  EXPECT_EQ(mini->text(), QStringLiteral("Mini"));
  EXPECT_TRUE(f.list()->isVisible());

  // A panel shown makes room for itself; hidden, it gives the room back.
  const int listHeight = f.list()->height();
  f.action(QStringLiteral("Snitt"))->trigger();
  test::ProcessEvents();
  EXPECT_GT(f.height(), normal);
  EXPECT_EQ(f.list()->height(), listHeight);
  f.action(QStringLiteral("Snitt"))->trigger();
  test::ProcessEvents();
  EXPECT_EQ(f.height(), normal);
}

// While a modal dialog runs, opening the calculator screen lends the window to the dialog as its
// parent, still as a separate window. When the dialog ends, the calculator has no parent again and
// stays visible.
TEST_F(CalculatorForm, LentToAModalWindowAndTakenBack) {
  ToolScreens tools;
  ASSERT_TRUE(shell::HasScreen(QStringLiteral("Calculator")));
  KalkulatorForm* calc = tools.calculator();
  QDialog payment;
  bool lent = false;
  // A zero-delay timer runs the check inside payment.exec(), while the dialog is the modal window.
  QTimer::singleShot(0, &payment, [&] {
    shell::OpenScreen(QStringLiteral("Calculator"));
    lent = calc->parentWidget() == &payment && calc->isVisible() && calc->isWindow();
    payment.accept();
  });
  payment.exec();
  EXPECT_TRUE(lent);
  EXPECT_EQ(calc->parentWidget(), nullptr);
  EXPECT_TRUE(calc->isVisible());
  // Opened again without a modal window it stays on its own.
  shell::OpenScreen(QStringLiteral("Calculator"));
  EXPECT_EQ(calc->parentWidget(), nullptr);
}

}  // namespace
}  // namespace bedrivo::tools::ui
