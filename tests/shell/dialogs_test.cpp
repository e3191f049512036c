// The shared dialogs and the window placement as widgets, offscreen.
#include "foundation/foundation_env.h"
#include "foundation/window_geometry.h"
#include "shell/ui/key_pad.h"
#include "shell/ui/text_input_dialog.h"
#include "shell/ui/widget_dialogs.h"
#include "shell/ui/window_placement.h"
#include "shell/ui/yes_no_dialog.h"
#include "support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace bedrivo;
using bedrivo::test::FoundationEnv;
using bedrivo::test::ProcessEvents;

namespace {

// Shows the widget, makes it the application's active window and flushes events, so focus and
// default-button state have settled before a test checks hasFocus or isDefault.
void ShowActive(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  ProcessEvents();
}

// Each case builds a fresh dialog, checks its title, text and labels and that the default button
// holds the focus, then ends it one way. A click answers with its own button whatever the default,
// while closing the box or pressing Escape answers with the default: {false, Escape} expects false
// and {true, CloseBox} expects true.
TEST(YesNoDialogTest, ButtonsFocusAndAnswers) {
  enum Action { ClickJa, ClickNei, CloseBox, Escape };
  struct Case {
    bool defaultYes;
    Action action;
    bool expected;
  };
  const Case cases[] = {
      {true, ClickJa, true},   {false, ClickJa, true},  {true, ClickNei, false}, {false, ClickNei, false},
      {true, CloseBox, true},  {false, CloseBox, false}, {true, Escape, true},   {false, Escape, false},
  };
  for (const Case& c : cases) {
    // The action prints as its enum number, 0 for ClickJa through 3 for Escape.
    SCOPED_TRACE(testing::Message() << "default " << c.defaultYes << " action " << c.action);
    ui::YesNoDialog d(QStringLiteral("Vil du slette denne posten?"), c.defaultYes);
    ShowActive(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("?"));
    EXPECT_NE(test::FindChildByText(&d, QStringLiteral("Vil du slette denne posten?")), nullptr);
    EXPECT_EQ(d.yesButton()->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(d.noButton()->text(), QStringLiteral("&Nei"));
    QPushButton* focused = c.defaultYes ? d.yesButton() : d.noButton();
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_TRUE(focused->isDefault());
    switch (c.action) {
      case ClickJa: d.yesButton()->click(); break;
      case ClickNei: d.noButton()->click(); break;
      case CloseBox: d.close(); break;
      case Escape: QTest::keyClick(&d, Qt::Key_Escape); break;
    }
    // Lets the close started by a click, close() or Escape take effect before visibility is
    // checked.
    ProcessEvents();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.answer(), c.expected);
  }
}

TEST(YesNoDialogTest, CentresOnTheCurrentWindow) {
  // A dialog without a parent centres on the remembered current-window rectangle; ResetAppContext
  // at the end keeps this rectangle from leaking into later tests.
  App().window.CurrentWindowRect = QRect(40, 30, 700, 500);
  ui::YesNoDialog d(QStringLiteral("Spørsmål?"), true);
  ShowActive(&d);
  EXPECT_EQ(d.pos(), CenteredOn(App().window.CurrentWindowRect, d.size()).topLeft());
  d.close();
  ResetAppContext();
}

// A question asked from a window is centred on that window, not on a remembered rectangle
// or the screen's corner.
TEST(YesNoDialogTest, CentresOnItsParentWindow) {
  QWidget parent;
  parent.setGeometry(300, 200, 800, 600);
  parent.show();
  ui::YesNoDialog d(QStringLiteral("Slette denne posten?"), false, &parent);
  ShowActive(&d);
  // The frame geometry, which includes decorations, is the reference; a positive x shows the
  // dialog did not fall back to the screen's corner.
  EXPECT_EQ(d.pos(), CenteredOn(parent.frameGeometry(), d.size()).topLeft());
  EXPECT_GT(d.pos().x(), 0);
  d.close();
}

TEST(TextInputDialogTest, FieldMaskOkAndCancel) {
  struct Case {
    bool masked;
    bool ok;
  };
  // Three combinations: plain with Ok, masked with Ok, and plain with Cancel.
  for (const Case& c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
    ui::TextInputDialog d(QStringLiteral("Søk etter"), QStringLiteral("Hansen"), c.masked);
    ShowActive(&d);
    EXPECT_NE(test::FindChildByText(&d, QStringLiteral("Søk etter")), nullptr);
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("O&k"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("&Avbryt"));
    EXPECT_EQ(d.editor()->echoMode(), c.masked ? QLineEdit::Password : QLineEdit::Normal);
    // The default arrives fully selected, so typing replaces it: "Berg" over "Hansen" leaves
    // "Berg", not "HansenBerg".
    EXPECT_EQ(d.editor()->selectedText(), QStringLiteral("Hansen")) << "the default is all selected";
    EXPECT_TRUE(d.editor()->hasFocus());
    QTest::keyClicks(d.editor(), QStringLiteral("Berg"));
    EXPECT_EQ(d.text(), QStringLiteral("Berg"));
    (c.ok ? d.okButton() : d.cancelButton())->click();
    EXPECT_EQ(d.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
  }
}

// The pad is hidden until the keyboard button toggles it. Traced keys give "12 åØ": Mellomrom
// types the space, the first Shift makes ø a capital, and Slett removes the character typed for x.
TEST(TextInputDialogTest, KeyPadTypesIntoTheField) {
  ui::TextInputDialog d(QStringLiteral("Antall"), QString(), false);
  ShowActive(&d);
  ui::KeyPad* pad = d.keyPad();
  EXPECT_FALSE(pad->isVisible());
  d.keyboardButton()->click();
  ProcessEvents();
  EXPECT_TRUE(pad->isVisible());
  for (const char* key : {"1", "2", "Mellomrom", "å", "Shift", "ø", "Shift", "x", "Slett"})
    pad->key(QString::fromUtf8(key))->click();
  EXPECT_EQ(d.text(), QStringLiteral("12 åØ"));
  EXPECT_TRUE(d.editor()->hasFocus()) << "the keys never take the focus";
  // Enter on the pad accepts the dialog; a second press of the keyboard button then hides the pad
  // again.
  pad->key(QStringLiteral("Enter"))->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  d.keyboardButton()->click();
  EXPECT_FALSE(pad->isVisible());
}

// Opens main settings holding a last input of "forrige" and installs the widget dialogs, so
// AskText and AskYesNo open real modal windows.
class WidgetProviderTest : public FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(true, QStringLiteral("[STANDARD]\r\nLastInputStr=forrige\r\n"));
    ui::InstallWidgetDialogs();
  }
  // Runs fn on the modal window once it is up.
  template <typename Dialog, typename Fn>
  void OnModal(Fn fn) {
    // Queued before the blocking Ask call, the zero-delay timer fires inside the dialog's own
    // modal loop, when the dialog is the active modal widget. The ASSERT leaves only this lambda.
    QTimer::singleShot(0, [fn] {
      auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      fn(d);
    });
  }
};

// The first prompt is prefilled with the stored "forrige"; answering "42" stores it and marks the
// last input numeric. The second prompt comes masked and empty, and its answer leaves "42" stored.
// Closing a prompt gives an empty string and clears the numeric mark. Closing a yes/no whose
// default is yes gives true. Resetting the provider at the end keeps later tests off the widget
// dialogs.
TEST_F(WidgetProviderTest, AskTextAndAskYesNoThroughTheWindows) {
  OnModal<ui::TextInputDialog>([](ui::TextInputDialog* d) {
    EXPECT_EQ(d->text(), QStringLiteral("forrige"));
    EXPECT_EQ(d->editor()->echoMode(), QLineEdit::Normal);
    d->editor()->setText(QStringLiteral("42"));
    d->okButton()->click();
  });
  EXPECT_EQ(AskText(QStringLiteral("Søk")), QStringLiteral("42"));
  EXPECT_TRUE(LastInputNumeric());
  EXPECT_EQ(ReadString(QStringLiteral("LastInputStr")), QStringLiteral("42"));

  OnModal<ui::TextInputDialog>([](ui::TextInputDialog* d) {
    EXPECT_EQ(d->text(), QString()) << "no last input in a password prompt";
    EXPECT_EQ(d->editor()->echoMode(), QLineEdit::Password);
    d->editor()->setText(QStringLiteral("hemmelig"));
    d->okButton()->click();
  });
  EXPECT_EQ(AskText(QStringLiteral("Nytt passord")), QStringLiteral("hemmelig"));
  EXPECT_EQ(ReadString(QStringLiteral("LastInputStr")), QStringLiteral("42"));

  OnModal<ui::TextInputDialog>([](ui::TextInputDialog* d) { d->close(); });
  EXPECT_EQ(AskText(QStringLiteral("Søk")), QString());
  EXPECT_FALSE(LastInputNumeric());

  OnModal<ui::YesNoDialog>([](ui::YesNoDialog* d) { d->close(); });
  EXPECT_TRUE(AskYesNo(QStringLiteral("Lukk?"), true));
  OnModal<ui::YesNoDialog>([](ui::YesNoDialog* d) { d->yesButton()->click(); });
  EXPECT_TRUE(AskYesNo(QStringLiteral("Ja?"), false));
  SetDialogProvider(nullptr);
}

// Sets the workstation user and stores a frame rectangle of 10,20 with size 700x500, which the
// WinFrame mode reads.
class WindowPlacementTest : public FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    SetWorkstationUser(QStringLiteral("ola"));
    OpenMain(false, QStringLiteral("[STANDARD]\r\nWinFrameLeft=10\r\nWinFrameTop=20\r\nWinFrameWidth=700\r\n"
                                   "WinFrameHeight=500\r\n"));
  }
};

TEST_F(WindowPlacementTest, SaveAndRestoreByMode) {
  QWidget w;
  w.resize(320, 240);
  QString mode = QStringLiteral("ingen");
  ui::RestoreWindowPlacement(&w, QStringLiteral("TestForm"), mode);
  // With nothing stored, the window stays at 0,0 with its own size, the mode comes back empty and
  // the window becomes the current rectangle.
  EXPECT_EQ(w.pos(), QPoint(0, 0)) << "a window never placed opens at the top-left corner";
  EXPECT_EQ(w.size(), QSize(320, 240));
  EXPECT_EQ(mode, QString());
  EXPECT_EQ(App().window.CurrentWindowRect, QRect(0, 0, 320, 240));

  w.move(50, 60);
  w.resize(400, 300);
  // Saving stores the rectangle and the extra text; restoring another window applies the rectangle
  // and hands the text back through the mode argument.
  ui::SaveWindowPlacement(&w, QStringLiteral("TestForm"), QStringLiteral("merknad"));
  const StoredPlacement p = ReadWindowPlacement(QStringLiteral("TestForm"));
  EXPECT_EQ(QRect(p.left, p.top, p.width, p.height), QRect(50, 60, 400, 300));
  EXPECT_EQ(p.diverse, QStringLiteral("merknad"));

  QWidget other;
  other.resize(100, 100);
  mode = QString();
  ui::RestoreWindowPlacement(&other, QStringLiteral("TestForm"), mode);
  EXPECT_EQ(QRect(other.pos(), other.size()), QRect(50, 60, 400, 300));
  EXPECT_EQ(mode, QStringLiteral("merknad"));
  EXPECT_EQ(App().window.CurrentWindowRect, QRect(50, 60, 400, 300));

  // A window opened over it and closed again: dialogs centre on the one beneath.
  QWidget third;
  third.resize(200, 100);
  // Opening a second window moves the current rectangle to PreviousWindowRect; saving it on close
  // puts the earlier one back as current.
  ui::RestoreWindowPlacement(&third, QStringLiteral("TredjeForm"), mode);
  EXPECT_EQ(App().window.PreviousWindowRect, QRect(50, 60, 400, 300));
  EXPECT_EQ(App().window.CurrentWindowRect, QRect(0, 0, 200, 100));
  ui::SaveWindowPlacement(&third, QStringLiteral("TredjeForm"), QString());
  EXPECT_EQ(App().window.CurrentWindowRect, QRect(50, 60, 400, 300));

  // "Win8": full screen without border, nothing stored on close.
  QWidget full;
  mode = QStringLiteral("Win8");
  ui::RestoreWindowPlacement(&full, QStringLiteral("FullForm"), mode);
  EXPECT_TRUE(full.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(full.windowState().testFlag(Qt::WindowMaximized));
  ui::SaveWindowPlacement(&full, QStringLiteral("FullForm"), mode);
  // Placements are checked in the user settings, where Win8 leaves no VINDU- section; main
  // settings are selected again afterwards.
  UseUserSettings();
  EXPECT_FALSE(Settings().File().HasSection(QStringLiteral("VINDU-FullForm")));
  UseMainSettings();

  // "WinFrame": the work-area frame less the main window's docks.
  App().window.RightDockWidth = 100;
  App().window.BottomDockHeight = 50;
  QWidget framed;
  mode = QStringLiteral("WinFrame");
  ui::RestoreWindowPlacement(&framed, QStringLiteral("FramedForm"), mode);
  EXPECT_TRUE(framed.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(QRect(framed.pos(), framed.size()), QRect(10, 20, 600, 450));
}

// One widget is reused for layouts 1 to 5; each must match PresetGeometry for the primary screen's
// size.
TEST_F(WindowPlacementTest, PresetsUseTheScreen) {
  QWidget w;
  const QSize screen = QGuiApplication::primaryScreen()->size();
  for (int layout = 1; layout <= 5; ++layout) {
    ui::PlaceWindowPreset(&w, layout);
    EXPECT_EQ(QRect(w.pos(), w.size()), PresetGeometry(layout, screen)) << layout;
  }
}

}  // namespace
