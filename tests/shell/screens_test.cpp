// The list and record screen framework offscreen, over the real catalogue and server: a
// small company register described the way every register is.
#include "db/database_module.h"
#include "db/dataset_model.h"
#include "foundation/foundation_env.h"
#include "foundation/scripted_answers.h"
#include "shell/last_record_ids.h"
#include "shell/ui/header_band.h"
#include "shell/ui/link_form.h"
#include "shell/ui/list_form.h"
#include "shell/ui/list_host.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "support/database_suite.h"
#include "support/widgets.h"
#include "support/registered_module.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace bedrivo;
using namespace bedrivo::shell;
using bedrivo::ui::ListForm;
using bedrivo::ui::RecordForm;

namespace {

// Builds the description the list and record screens run from, here for the company table. It
// holds grid columns with captions and widths, a green tint for partner rows and one status
// filter. It adds a search over name and city remembered under a settings key, and one related
// list whose %1 takes the row's id. It also sets the key that keeps the last saved id, link codes,
// and four record fields of line, check and memo kinds. Each call returns a fresh copy, so tests
// may change it freely.
RegisterDescription CompanyRegister() {
  RegisterDescription d;
  d.dataset = QStringLiteral("CompanyTable");
  d.listWindowName = QStringLiteral("CompanyListForm");
  d.recordWindowName = QStringLiteral("CompanyDataForm");
  d.listCaption = QStringLiteral("Firmaer");
  d.recordCaption = QStringLiteral("Firmadata");
  d.recordTitle = QStringLiteral("Firmadata");
  d.gridName = QStringLiteral("CompanyGrid");
  // Each column is a caption, a field and a width; the grid-layout test below shows 200, 100 and
  // 50 as the section widths when nothing is restored.
  d.columns = {{QStringLiteral("Firma"), QStringLiteral("companyname"), 200},
               {QStringLiteral("Sted"), QStringLiteral("city"), 100},
               {QStringLiteral("Postnr"), QStringLiteral("postalcode"), 50}};
  d.rowColours = {{QStringLiteral("partner"), QColor(Qt::green)}};
  d.statusFilters = {{QStringLiteral("Partnere"), QStringLiteral("partner=1")}};
  d.searchColumns = {QStringLiteral("companyname"), QStringLiteral("city")};
  d.searchKey = QStringLiteral("LastSearchCompany");
  d.searchPrompt = QStringLiteral("Filter på firma:");
  d.goToField = QStringLiteral("companyname");
  d.related = {{QStringLiteral("Dokumenter"), QStringLiteral("documents"), QStringLiteral("document.companyid=%1")}};
  d.lastRecordKey = QStringLiteral("LastCompanyID");
  // The record-screen chooser test below expects five entries for this code, with the chooser's
  // heading taken from companyname.
  d.linkCodes = QStringLiteral("1579A");
  d.linkHeadingField = QStringLiteral("companyname");
  d.fields = {RecordField::Line(QStringLiteral("Firmanavn:"), QStringLiteral("companyname")),
              RecordField::Line(QStringLiteral("Sted:"), QStringLiteral("city")),
              RecordField::Check(QStringLiteral("Partner"), QStringLiteral("partner")),
              RecordField::Memo(QStringLiteral("Notat:"), QStringLiteral("object_text"))};
  return d;
}

// Every test gets the main database and a workstation user named tester in administrator mode, so
// rights restrict nothing unless a test turns that off. It also gets exactly three companies: Alfa
// in Oslo, Beta in Bergen as the only partner, and Gamma in Tromsø.
class ScreensTest : public test::DatabaseSuite<test::FoundationEnv> {
 protected:

  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
    SetWorkstationUser(QStringLiteral("tester"));
    App().user.AdministratorMode = true;
    ASSERT_TRUE(db_->error().isEmpty()) << db_->error().toStdString();
    // The module's own connection must be up before the fixed rows are written through it.
    ASSERT_TRUE(module.Connect(db_->params())) << module.connection().lastError().toStdString();
    db::Connection& c = module.connection();
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM company")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO company (companyname, city, postalcode, partner) VALUES "
                                      "('Alfa AS', 'Oslo', '0150', 0), ('Beta AS', 'Bergen', '5003', 1), "
                                      "('Gamma AS', 'Tromsø', '9008', 0)")));
    // Scripted answers are created before the list exists, so the messages and questions the
    // screens raise land in it, where tests read them back.
    answers = std::make_unique<ScriptedAnswers>();
    list = std::make_unique<ListForm>(CompanyRegister(), module.CompanyTable());
    // Every change the grid sees must be one a Qt model may report.
    tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  // Teardown runs in reverse order. The model tester goes before the list whose model it watches,
  // and the list goes before the dataset is closed. cancel drops any edit or insert a test left
  // open, and the user values go back to a fresh CurrentUserValues so the administrator flag and
  // rights set by a test do not carry over.
  void TearDown() override {
    tester.reset();
    list.reset();
    answers.reset();
    module.CompanyTable().cancel();
    module.CompanyTable().close();
    App().user = CurrentUserValues();
    FoundationEnv::TearDown();
  }

  db::Dataset& companies() { return module.CompanyTable(); }
  // Counts rows on the server, not in the dataset. where is pasted in as is, and the default "1"
  // counts all rows. A result of -1 means the query gave no row, so a failed count never reads as
  // zero.
  qlonglong count(const QString& where = QStringLiteral("1")) {
    db::Result r;
    EXPECT_TRUE(module.connection().query(QStringLiteral("SELECT COUNT(*) FROM company WHERE ") + where, r));
    return r.rowCount() ? r.value(0, 0).toLongLong() : -1;
  }
  QString stored(qint64 id, const char* column) {
    db::Result r;
    EXPECT_TRUE(module.connection().query(
        QStringLiteral("SELECT %1 FROM company WHERE id=%2").arg(QString::fromLatin1(column)).arg(id), r));
    return r.rowCount() ? r.value(0, 0).toString() : QStringLiteral("<none>");
  }
  // Null when the field has no editor or its editor is not a QLineEdit.
  QLineEdit* line(RecordForm* f, const char* field) {
    return qobject_cast<QLineEdit*>(f->editor(QString::fromLatin1(field)));
  }
  // Moves the dataset cursor to the named company; the test stops if no row matches.
  void moveTo(const char* name) {
    ASSERT_TRUE(companies().locateWhere(QStringLiteral("companyname='%1'").arg(QString::fromLatin1(name))));
  }

  test::RegisteredModule module;
  std::unique_ptr<ScriptedAnswers> answers;
  std::unique_ptr<ListForm> list;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

// Opening Alfa on the record screen, then typing, saving and saving again, walks the dataset from
// Browse to Edit and back. The save and cancel images and actions follow Edit, and "Ny post"
// follows Browse.
TEST_F(ScreensTest, RecordButtonsFollowTheDatasetState) {
  list->showList();
  ASSERT_TRUE(companies().isOpen());
  moveTo("Alfa AS");
  list->editRow();
  RecordForm* record = list->recordForm();
  ASSERT_TRUE(record->isVisible());
  const qint64 id = companies().currentId();
  // The title carries the row's id in brackets.
  EXPECT_EQ(record->windowTitle(), QStringLiteral("Firmadata [%1]").arg(id));
  EXPECT_EQ(line(record, "companyname")->text(), QStringLiteral("Alfa AS"));

  // Browsing: no save or cancel image, "Ny post" on.
  EXPECT_FALSE(record->saveImage()->isVisible());
  EXPECT_FALSE(record->cancelImage()->isVisible());
  EXPECT_FALSE(record->saveAction()->isEnabled());
  EXPECT_FALSE(record->cancelAction()->isEnabled());
  EXPECT_TRUE(record->newAction()->isEnabled());

  // Typing puts the row into editing.
  QTest::keyClicks(line(record, "companyname"), QStringLiteral(" Holding"));
  EXPECT_EQ(companies().state(), db::Dataset::State::Edit);
  EXPECT_TRUE(record->saveImage()->isVisible());
  EXPECT_TRUE(record->cancelImage()->isVisible());
  EXPECT_TRUE(record->saveAction()->isEnabled());
  EXPECT_FALSE(record->newAction()->isEnabled());  // "Ny post" off while editing

  // A successful save must return to Browse, store the appended text, update the grid and record
  // the id under the register's last-record key.
  ASSERT_TRUE(record->saveRecord());
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);
  EXPECT_FALSE(record->saveImage()->isVisible());
  EXPECT_TRUE(record->newAction()->isEnabled());
  EXPECT_EQ(stored(id, "companyname"), QStringLiteral("Alfa AS Holding"));
  // The list shows what was saved.
  EXPECT_EQ(list->model()->data(list->model()->index(companies().recNo(), 0)).toString(),
            QStringLiteral("Alfa AS Holding"));
  EXPECT_EQ(LastRecordId(QStringLiteral("LastCompanyID")), id);

  // The check box writes its values; the memo stores CR LF.
  auto* partner = qobject_cast<QCheckBox*>(record->editor(QStringLiteral("partner")));
  // Alfa was stored with partner 0, so one click ticks it and the save writes 1.
  partner->click();
  auto* note = qobject_cast<QPlainTextEdit*>(record->editor(QStringLiteral("object_text")));
  note->setPlainText(QStringLiteral("linje 1\nlinje 2"));
  ASSERT_TRUE(record->saveRecord());
  EXPECT_EQ(stored(id, "partner"), QStringLiteral("1"));
  EXPECT_EQ(stored(id, "object_text"), QStringLiteral("linje 1\r\nlinje 2"));
  // Neither save raised a message; any that did is printed with the failure.
  EXPECT_TRUE(answers->messages().isEmpty()) << answers->messages().join('\n').toStdString();
}

// A new row shows at once as a fourth grid row and is titled with id 0 until saved. Cancelling it,
// even after typing, closes the screen and leaves three rows on the server, in the dataset and in
// the model.
TEST_F(ScreensTest, CancelOnANewRowClosesTheScreenAndLeavesNoRow) {
  list->showList();
  list->newRow();
  RecordForm* record = list->recordForm();
  ASSERT_TRUE(record->isVisible());
  EXPECT_EQ(companies().state(), db::Dataset::State::Insert);
  EXPECT_EQ(record->windowTitle(), QStringLiteral("Firmadata [0]"));
  EXPECT_EQ(list->model()->rowCount(), 4);  // the new row shows in the grid
  QTest::keyClicks(line(record, "companyname"), QStringLiteral("Delta AS"));
  record->cancelAction()->trigger();
  EXPECT_FALSE(record->isVisible());
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(companies().rowCount(), 3);
  EXPECT_EQ(list->model()->rowCount(), 3);
}

// Appending to Beta's city reads "Bergensveien". Cancel puts both the editor and the dataset back
// to "Bergen", keeps the same row and leaves the screen open, and the server never sees the
// change.
TEST_F(ScreensTest, CancelOnAnExistingRowRestoresItAndStaysOpen) {
  list->showList();
  moveTo("Beta AS");
  const qint64 id = companies().currentId();
  list->editRow();
  RecordForm* record = list->recordForm();
  QTest::keyClicks(line(record, "city"), QStringLiteral("sveien"));
  EXPECT_EQ(line(record, "city")->text(), QStringLiteral("Bergensveien"));
  record->cancelAction()->trigger();
  EXPECT_TRUE(record->isVisible());
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);
  EXPECT_EQ(line(record, "city")->text(), QStringLiteral("Bergen"));
  EXPECT_EQ(companies().currentId(), id);
  EXPECT_EQ(stored(id, "city"), QStringLiteral("Bergen"));
}

// Window shortcuts fire only while their window is active, hence the wait. Ctrl+Z is also the line
// edit's own undo, so the check that the dataset left Edit proves the screen's cancel won.
TEST_F(ScreensTest, ScreenShortcutsWinOverTheEditorsOwnKeys) {
  list->showList();
  moveTo("Alfa AS");
  list->editRow();
  RecordForm* record = list->recordForm();
  ASSERT_TRUE(QTest::qWaitForWindowActive(record));
  QLineEdit* name = line(record, "companyname");
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("x"));
  ASSERT_EQ(companies().state(), db::Dataset::State::Edit);
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);  // "Avbryt", not the editor's undo
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);
  EXPECT_EQ(name->text(), QStringLiteral("Alfa AS"));

  // After the cancel restored "Alfa AS", Ctrl+S saves it with the typed "y". PageDown then moves
  // on to Beta, the row that follows.
  QTest::keyClicks(name, QStringLiteral("y"));
  QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);  // "Lagre"
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);
  EXPECT_EQ(stored(companies().currentId(), "companyname"), QStringLiteral("Alfa ASy"));

  QTest::keyClick(name, Qt::Key_PageDown);  // "Neste post"
  EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Beta AS"));
}

// Moving on from an edited row saves it first: Oslo gains " sentrum" and the cursor lands on
// record 1. After that, a nine-character postal code the server refuses is put in through the
// dataset itself.
TEST_F(ScreensTest, MovingSavesFirstAndAFailedSaveMovesNothing) {
  list->showList();
  ASSERT_TRUE(companies().first());
  const qint64 first = companies().currentId();
  list->editRow();
  RecordForm* record = list->recordForm();
  QTest::keyClicks(line(record, "city"), QStringLiteral(" sentrum"));
  ASSERT_TRUE(record->nextRecord());
  EXPECT_EQ(stored(first, "city"), QStringLiteral("Oslo sentrum"));
  EXPECT_EQ(companies().recNo(), 1);
  EXPECT_EQ(record->windowTitle(), QStringLiteral("Firmadata [%1]").arg(companies().currentId()));
  ASSERT_TRUE(record->priorRecord());
  EXPECT_EQ(companies().currentId(), first);

  // A value the server refuses: the message shows and nothing moves, by any way out.
  ASSERT_TRUE(companies().setValue(QStringLiteral("postalcode"), QStringLiteral("123456789")));
  // Each failed way out adds one message beginning "FEIL: " and leaves the first company current
  // and in Edit.
  EXPECT_FALSE(record->nextRecord());
  ASSERT_EQ(answers->messages().size(), 1);
  EXPECT_TRUE(answers->messages()[0].startsWith(QStringLiteral("FEIL: "))) << answers->messages()[0].toStdString();
  EXPECT_EQ(companies().currentId(), first);
  EXPECT_EQ(companies().state(), db::Dataset::State::Edit);

  // A click on another row of the list.
  list->grid()->setCurrentIndex(list->model()->index(2, 0));
  EXPECT_EQ(companies().currentId(), first);
  // The grid's current row snaps back to the dataset's row, which did not move, and the refusal
  // adds the second message.
  EXPECT_EQ(list->grid()->currentIndex().row(), companies().recNo());
  EXPECT_EQ(answers->messages().size(), 2);

  // Closing the record screen.
  EXPECT_FALSE(record->closeRecord());
  EXPECT_TRUE(record->isVisible());
  EXPECT_EQ(companies().state(), db::Dataset::State::Edit);
  // Closing fails too: the screen stays open and the server still holds the old postal code.
  EXPECT_EQ(stored(first, "postalcode"), QStringLiteral("0150"));

  // Fixed, the click moves after saving.
  ASSERT_TRUE(companies().setValue(QStringLiteral("postalcode"), QStringLiteral("0151")));
  // With a value the server accepts, the same click saves first and then moves to row 2.
  list->grid()->setCurrentIndex(list->model()->index(2, 0));
  EXPECT_EQ(companies().recNo(), 2);
  EXPECT_EQ(stored(first, "postalcode"), QStringLiteral("0151"));
}

// closeRecord on a new row nobody typed in drops it, leaving three companies and Browse. A typed
// one is posted and becomes current, and its id is stored as the last company.
TEST_F(ScreensTest, ClosingSavesATypedNewRowAndDropsAnUntouchedOne) {
  list->showList();
  RecordForm* record = list->recordForm();
  list->newRow();
  ASSERT_TRUE(record->closeRecord());
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(companies().state(), db::Dataset::State::Browse);

  list->newRow();
  // The new-record rule's header values come with the row.
  EXPECT_EQ(companies().value(QStringLiteral("rwx_all")).toInt(), 0);
  QTest::keyClicks(line(record, "companyname"), QStringLiteral("Delta AS"));
  ASSERT_TRUE(record->closeRecord());
  EXPECT_FALSE(record->isVisible());
  // Exactly one Delta row shows that the close saved it once.
  EXPECT_EQ(count(QStringLiteral("companyname='Delta AS'")), 1);
  const qint64 id = companies().currentId();
  EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Delta AS"));
  EXPECT_EQ(LastRecordId(QStringLiteral("LastCompanyID")), id);
}

// Covers the filter choice, the search box, the filter prompt, show-all, sorting by column title,
// the grid driving the record screen, and the go-to box.
TEST_F(ScreensTest, ListFiltersSearchesSortsAndFollowsTheGrid) {
  list->showList();
  QComboBox* choice = list->filterChoice();
  // Entries 0 and 1 are built in; the description's status filters follow from index 2.
  ASSERT_EQ(choice->count(), 3);
  EXPECT_EQ(choice->itemText(0), QStringLiteral("Alle"));
  EXPECT_EQ(choice->itemText(1), QStringLiteral("Filter ..."));
  EXPECT_EQ(choice->itemText(2), QStringLiteral("Partnere"));
  EXPECT_FALSE(list->searchBox()->isVisible());

  // Only Beta is a partner, so one row remains, tinted by the model's RowTint of the register's
  // colour.
  list->applyChoice(2);
  EXPECT_EQ(companies().filter(), QStringLiteral("partner=1"));
  EXPECT_EQ(list->model()->rowCount(), 1);
  // Partners show green.
  EXPECT_EQ(list->model()->data(list->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(),
            db::DatasetModel::RowTint(Qt::green));

  // Choice 1 opens the search box. Typing builds a LIKE over both search columns, matches only
  // Tromsø, and remembers the text under the register's search key.
  list->applyChoice(1);
  EXPECT_TRUE(list->searchBox()->isVisible());
  QTest::keyClicks(list->searchBox(), QStringLiteral("ms"));
  EXPECT_EQ(companies().filter(), QStringLiteral("companyname like '%ms%' OR city like '%ms%'"));
  EXPECT_EQ(list->model()->rowCount(), 1);  // Tromsø
  EXPECT_EQ(ReadString(QStringLiteral("LastSearchCompany")), QStringLiteral("ms"));

  // The prompt is answered in advance with "a AS", which every company name contains. It shows the
  // register's prompt with the remembered "ms" as its default, and copies the answer into the box.
  answers->text(QStringLiteral("a AS"));
  list->filterTextAction()->trigger();
  ASSERT_EQ(answers->textRequests().size(), 1);
  EXPECT_EQ(answers->textRequests()[0].caption, QStringLiteral("Filter på firma:"));
  EXPECT_EQ(answers->textRequests()[0].defaultText, QStringLiteral("ms"));
  EXPECT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->searchBox()->text(), QStringLiteral("a AS"));

  // Show-all clears the dataset filter, resets the choice to Alle and hides the box.
  list->showAllAction()->trigger();
  EXPECT_EQ(companies().filter(), QString());
  EXPECT_EQ(choice->currentIndex(), 0);
  EXPECT_FALSE(list->searchBox()->isVisible());

  // A click on a column title orders by its field.
  moveTo("Gamma AS");
  // The click lands 5 pixels inside section 1, Sted. Ordered by city, Bergen comes first, while
  // the cursor stays on Gamma and the grid's current row follows it.
  QTest::mouseClick(list->grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(list->grid()->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
  EXPECT_EQ(companies().order(), QStringLiteral("city"));
  EXPECT_EQ(list->model()->data(list->model()->index(0, 1)).toString(), QStringLiteral("Bergen"));
  EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Gamma AS"));
  EXPECT_EQ(list->grid()->currentIndex().row(), companies().recNo());

  // The grid moves the cursor, and the record screen follows.
  list->editRow();
  // By city, row 0 is Beta in Bergen, and the open record screen shows it as soon as the grid
  // moves.
  list->grid()->setCurrentIndex(list->model()->index(0, 0));
  EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Beta AS"));
  EXPECT_EQ(line(list->recordForm(), "companyname")->text(), QStringLiteral("Beta AS"));

  // The go-to box moves without filtering.
  QTest::keyClicks(list->goToBox(), QStringLiteral("gam"));
  EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Gamma AS"));
  // The go-to box finds Gamma but leaves all three rows in the dataset.
  EXPECT_EQ(companies().rowCount(), 3);
}

// What the list is filtered on is said above the grid, whoever set the filter; the clear
// button of the search box and Backspace both show every row again.
TEST_F(ScreensTest, TheFilterNoteSaysWhatTheListShowsAndClearingTheBoxClearsIt) {
  list->showList();
  QWidget* note = list->filterNote();
  // With no filter, the note is hidden.
  EXPECT_TRUE(note->isHidden());

  list->applyChoice(1);
  QTest::keyClicks(list->searchBox(), QStringLiteral("ms"));
  // The note quotes the typed text.
  EXPECT_EQ(list->filterNoteText(), QStringLiteral("Filter: «ms»"));
  EXPECT_FALSE(note->isHidden());

  // Ctrl+A in the box selects its text; the list's "Vis alle" stays for the grid.
  list->searchBox()->setFocus();
  // Ctrl+A selects the box's text and leaves the filter as it was.
  QTest::keyClick(list->searchBox(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->searchBox()->selectedText(), QStringLiteral("ms"));
  EXPECT_EQ(companies().filter(), QStringLiteral("companyname like '%ms%' OR city like '%ms%'"));

  // The clear button (⊗) empties the box and the filter.
  const QList<QToolButton*> buttons = list->searchBox()->findChildren<QToolButton*>();
  // The box's only tool button is its clear button.
  ASSERT_EQ(buttons.size(), 1);
  QTest::mouseClick(buttons.first(), Qt::LeftButton);
  EXPECT_EQ(list->searchBox()->text(), QString());
  EXPECT_EQ(companies().filter(), QString());
  EXPECT_EQ(companies().rowCount(), 3);
  EXPECT_TRUE(note->isHidden());
  // Backspace down to nothing does the same.
  QTest::keyClicks(list->searchBox(), QStringLiteral("b"));
  // One letter leaves a single company; the Backspace that empties the box brings all three back.
  EXPECT_EQ(companies().rowCount(), 1);
  QTest::keyClick(list->searchBox(), Qt::Key_Backspace);
  EXPECT_EQ(companies().rowCount(), 3);

  // A filter left by another screen shows too, also while the band is hidden.
  ASSERT_TRUE(companies().setFilter(QStringLiteral("postalcode='5003'")));
  list->showList();
  // A filter set on the dataset directly shows as its raw condition when the list is shown.
  EXPECT_EQ(list->filterNoteText(), QStringLiteral("Filter: «postalcode='5003'»"));
  EXPECT_FALSE(note->isHidden());
  // With the band hidden, a condition equal to a status filter is named by that filter's caption.
  list->filterBand()->hide();
  ASSERT_TRUE(companies().setFilter(QStringLiteral("partner=1")));
  EXPECT_EQ(list->filterNoteText(), QStringLiteral("Filter: «Partnere»"));
  list->filterBand()->show();
  EXPECT_EQ(list->filterNoteText(), QString());  // the band's choice says it
  // The note's own show-all button clears the filter.
  QTest::mouseClick(note->findChild<QToolButton*>(QStringLiteral("FilterNoteShowAll")), Qt::LeftButton);
  EXPECT_EQ(companies().filter(), QString());
}

// A second click on the same column title turns the order round, and the arrow with it.
TEST_F(ScreensTest, ASecondClickReversesTheOrder) {
  // Clicks land 5 pixels into the section, as in the list test above.
  list->showList();
  QHeaderView* header = list->grid()->horizontalHeader();
  const auto click = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
  };
  const auto firstCity = [&] { return list->model()->data(list->model()->index(0, 1)).toString(); };
  click(1);
  EXPECT_EQ(companies().order(), QStringLiteral("city"));
  EXPECT_EQ(firstCity(), QStringLiteral("Bergen"));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // The same title again turns city to descending, so Tromsø leads and the header arrow points
  // down; a third click goes back to ascending.
  click(1);
  EXPECT_EQ(companies().order(), QStringLiteral("city DESC"));
  EXPECT_EQ(firstCity(), QStringLiteral("Tromsø"));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  click(1);
  EXPECT_EQ(companies().order(), QStringLiteral("city"));
  click(0);  // another column starts ascending
  EXPECT_EQ(companies().order(), QStringLiteral("companyname"));
  // The sort mark moves to column 0.
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// Numbers on record screens: right-aligned; money with two decimals and blanks between
// thousands; other numbers as the shortest text of their value. A bad number names the
// field by its label.
TEST_F(ScreensTest, NumbersShowAsTheListsShowThemAndErrorsNameTheLabel) {
  // The product table gets one row, and its own dataset shows price with two decimals; cost has no
  // such setting.
  db::Connection& c = module.connection();
  ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM product")));
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO product (productcode, price, cost) VALUES ('P1', 0, 0)")));
  db::Dataset products(c, QStringLiteral("ProductTest"));
  products.setTableName(QStringLiteral("product"));
  products.setDisplayDecimals(QStringLiteral("price"), 2);
  ASSERT_TRUE(products.open());
  RegisterDescription d;
  d.recordTitle = QStringLiteral("Vare");
  d.fields = {RecordField::Line(QStringLiteral("Utpris:"), QStringLiteral("price")),
              RecordField::Line(QStringLiteral("Innpris:"), QStringLiteral("cost")),
              RecordField::Line(QStringLiteral("Varenr:"), QStringLiteral("productcode"))};
  RecordForm form(d, products);
  form.showRecord();
  QLineEdit* price = line(&form, "price");
  QLineEdit* cost = line(&form, "cost");
  // Each case holds a price, a cost and the texts expected for them. Price always shows two
  // decimals with blanks between thousands, so 1234567.891 gives "1 234 567.89". Cost shows the
  // shortest text of its value, so 179.92000000000002 gives "179.92" and 0.1 + 0.2 gives "0.3".
  struct Case {
    double price, cost;
    const char *priceShown, *costShown;
  } cases[] = {
      {1743.8, 179.92000000000002, "1 743.80", "179.92"},
      {-1234.5, 0.1 + 0.2, "-1 234.50", "0.3"},
      {1234567.891, 2.5, "1 234 567.89", "2.5"},
      {0, 0, "0.00", "0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.priceShown);
    // Seventeen significant digits carry each double to the server unrounded; refresh then brings
    // it back into the open form's editors.
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE product SET price=%1, cost=%2").arg(k.price, 0, 'g', 17).arg(k.cost, 0, 'g', 17)));
    ASSERT_TRUE(products.refresh());
    EXPECT_EQ(price->text(), QString::fromUtf8(k.priceShown));
    EXPECT_EQ(cost->text(), QString::fromUtf8(k.costShown));
  }
  // Numbers align right; text does not.
  EXPECT_TRUE(price->alignment() & Qt::AlignRight);
  EXPECT_FALSE(line(&form, "productcode")->alignment() & Qt::AlignRight);
  // The fields are as wide as their content, not the window.
  form.resize(1400, 600);
  test::ProcessEvents();
  // In a window 1400 wide, the price edit stays under 300 and the code edit under 600.
  EXPECT_LT(price->width(), 300);
  EXPECT_LT(line(&form, "productcode")->width(), 600);

  // What is typed may carry the blanks it is shown with.
  price->selectAll();
  QTest::keyClicks(price, QStringLiteral("2 500,5"));
  ASSERT_TRUE(form.saveRecord());
  // The comma is taken as the decimal mark and the blank as a thousands gap, so "2 500,5" stores
  // 2500.5 and shows as "2 500.50".
  EXPECT_DOUBLE_EQ(products.value(QStringLiteral("price")).toDouble(), 2500.5);
  EXPECT_EQ(price->text(), QStringLiteral("2 500.50"));

  price->selectAll();
  QTest::keyClicks(price, QStringLiteral("abc"));
  // Text that is no number fails the save, and the message names the field by its caption
  // "Utpris:" together with the bad text.
  EXPECT_FALSE(form.saveRecord());
  ASSERT_FALSE(answers->messages().isEmpty());
  EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("Ugyldig verdi for feltet Utpris: abc")))
      << answers->messages().last().toStdString();
  // The failed edit is still open; cancel drops it.
  products.cancel();
}

// A register with panels: captions and editors in columns, a field on a row of its own, a
// label beside a field, a caption that presses its field's button, and an "X" that sets 0
// only while the fields may be edited.
TEST_F(ScreensTest, PanelsPlaceTheFieldsAndTheirButtonsFollowEditing) {
  // Starts from the company register and replaces its fields. The new set is a name, a city with a
  // button its caption presses, a label beside the city, a memo on a row of its own, and a country
  // in the second panel with a clear button.
  RegisterDescription d = CompanyRegister();
  d.panels = {{QStringLiteral("Main"), 2, 3, false}, {QStringLiteral("More"), 1, 1, true}};
  RecordField city = RecordField::Line(QStringLiteral("Sted:"), QStringLiteral("city"))
                         .withButton(QStringLiteral("Vis sted"), QStringLiteral("?"));
  city.captionClicks = true;
  RecordField note = RecordField::Label(QStringLiteral("CityNote"));
  note.beside = true;
  RecordField memo = RecordField::Memo(QStringLiteral("Notat:"), QStringLiteral("object_text"));
  memo.wholeRow = true;
  RecordField country = RecordField::Line(QStringLiteral("Land:"), QStringLiteral("country")).inPanel(1);
  country.clearButton = true;
  d.fields = {RecordField::Line(QStringLiteral("Firmanavn:"), QStringLiteral("companyname")), city, note, memo, country};
  ASSERT_TRUE(companies().open());
  moveTo("Alfa AS");
  // Alfa is given a nonzero country first, so clearing it to 0 is a visible change.
  ASSERT_TRUE(companies().edit() && companies().setValue(QStringLiteral("country"), 47) && companies().post());
  RecordForm form(d, companies());
  // The form is sized wide before it is shown.
  form.resize(1000, 600);
  form.showRecord();
  test::ProcessEvents();

  QLineEdit* name = line(&form, "companyname");
  QLineEdit* place = line(&form, "city");
  QWidget* text = form.editor(QStringLiteral("object_text"));
  // Two columns: "Sted:" beside "Firmanavn:", the note on the row below across both.
  EXPECT_EQ(place->mapTo(&form, QPoint()).y(), name->mapTo(&form, QPoint()).y());
  EXPECT_GT(place->mapTo(&form, QPoint()).x(), name->mapTo(&form, QPoint()).x() + name->width());
  EXPECT_GT(text->mapTo(&form, QPoint()).y(), name->mapTo(&form, QPoint()).y());
  EXPECT_GT(text->width(), name->width() + place->width());
  // A label field is looked up by its name; beside puts it in the same parent as the city editor.
  QLabel* cityNote = form.fieldLabel(QStringLiteral("CityNote"));
  ASSERT_TRUE(cityNote);
  EXPECT_EQ(cityNote->parentWidget(), place->parentWidget());
  // The second panel is a child widget named More that holds the country editor.
  EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("More"))->isAncestorOf(line(&form, "country")));

  // The caption presses the button.
  QToolButton* show = form.fieldButton(QStringLiteral("Vis sted"));
  ASSERT_TRUE(show);
  EXPECT_EQ(show->text(), QStringLiteral("?"));
  QSignalSpy pressed(show, &QToolButton::clicked);
  // The caption is found by its text, since the form hands out only the button.
  QLabel* caption = nullptr;
  for (QLabel* l : form.findChildren<QLabel*>())
    if (l->text() == QLatin1String("Sted:")) caption = l;
  ASSERT_TRUE(caption);
  // A click on the caption must emit the button's clicked exactly once.
  QTest::mouseClick(caption, Qt::LeftButton);
  EXPECT_EQ(pressed.count(), 1);

  // "X" sets 0 and says so; not while the fields are read-only.
  QToolButton* clear = form.fieldButton(QStringLiteral("Clear_country"));
  ASSERT_TRUE(clear);
  QSignalSpy cleared(&form, &RecordForm::fieldCleared);
  // Read-only fields disable the clear button, and a direct clearField call then does nothing: the
  // dataset does not even enter Edit.
  form.setFieldsEditable(false);
  EXPECT_FALSE(clear->isEnabled());
  form.clearField(QStringLiteral("country"));
  EXPECT_FALSE(companies().isEditing());
  form.setFieldsEditable(true);
  ASSERT_TRUE(clear->isEnabled());
  // Editable again, the click sets the dataset value to 0, shows "0" and emits fieldCleared once,
  // and the save stores it.
  clear->click();
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(companies().value(QStringLiteral("country")).toInt(), 0);
  EXPECT_EQ(line(&form, "country")->text(), QStringLiteral("0"));
  ASSERT_TRUE(form.saveRecord());
  EXPECT_EQ(stored(companies().currentId(), "country"), QStringLiteral("0"));
}

// Sorting keeps the current row and brings it into view, wherever the new order puts it.
TEST_F(ScreensTest, SortingScrollsToTheCurrentRow) {
  // Names ascending where the towns descend, so each order puts the row at the other end.
  QStringList rows;
  // Adds Firma 001 to Firma 300 with towns By 300 down to By 001, beside the three fixed
  // companies.
  for (int i = 1; i <= 300; ++i)
    rows << QStringLiteral("('Firma %1', 'By %2', '0150', 0)").arg(i, 3, 10, QLatin1Char('0')).arg(301 - i, 3, 10,
                                                                                                   QLatin1Char('0'));
  ASSERT_TRUE(module.connection().exec(QStringLiteral("INSERT INTO company (companyname, city, postalcode, partner) "
                                                      "VALUES ") +
                                       rows.join(QLatin1Char(','))));
  // A 300 by 300 list shows only a few rows, so a row far from the top can be out of view.
  list->resize(300, 300);
  list->showList();
  test::ProcessEvents();
  QTableView* grid = list->grid();
  // True when the current row's first cell lies wholly inside the grid's viewport.
  const auto rowIsVisible = [&] {
    const QRect cell = grid->visualRect(list->model()->index(companies().recNo(), 0));
    return cell.isValid() && grid->viewport()->rect().contains(cell);
  };
  const auto clickTitle = [&](int column) {
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
  };
  // The first sort also shows the sort mark in the column titles.
  moveTo("Firma 010");  // near the top by name, near the end by town
  test::ProcessEvents();
  ASSERT_TRUE(rowIsVisible());
  // Firma 010 has the town By 291. By name it follows Alfa, Beta and Firma 001 to 009, so it sits
  // at row 11. By city it follows Bergen and By 001 to By 290, so it sits at row 291. All but two
  // rows share postal code 0150, so that order's row is not fixed, and -1 skips the check.
  const struct {
    int column;
    const char* order;
    int row;
  } sorts[] = {{1, "city", 291}, {0, "companyname", 11}, {1, "city", 291}, {2, "postalcode", -1}};
  for (const auto& s : sorts) {
    clickTitle(s.column);
    EXPECT_EQ(companies().order(), QString::fromLatin1(s.order));
    EXPECT_EQ(companies().value(QStringLiteral("companyname")).toString(), QStringLiteral("Firma 010")) << s.order;
    if (s.row >= 0) {
      EXPECT_EQ(companies().recNo(), s.row) << s.order;
    }
    // Whatever the order, the grid's current row matches the dataset's, and once events have run
    // the row must be in view.
    EXPECT_EQ(grid->currentIndex().row(), companies().recNo()) << s.order;
    test::ProcessEvents();
    EXPECT_TRUE(rowIsVisible()) << s.order << ": row " << companies().recNo() << ", scrolled to "
                                << grid->verticalScrollBar()->value() << ", cell "
                                << grid->visualRect(list->model()->index(companies().recNo(), 0)).y() << " of "
                                << grid->viewport()->height();
  }
}

// The list asks the table's delete question (the company register's names the company).
TEST_F(ScreensTest, DeleteAsksTheTablesQuestion) {
  // With Beta current, the first question is answered no and must delete nothing; the second is
  // answered yes.
  list->showList();
  moveTo("Beta AS");
  answers->no();
  list->deleteAction()->trigger();
  EXPECT_EQ(count(), 3);
  answers->yes();
  list->deleteAction()->trigger();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(count(QStringLiteral("companyname='Beta AS'")), 0);
  // Both questions carry the company's name, taken from the register's question text.
  EXPECT_EQ(answers->questions(), (QStringList{QStringLiteral("Slette firmaet «Beta AS»?"),
                                               QStringLiteral("Slette firmaet «Beta AS»?")}));
  EXPECT_EQ(list->model()->rowCount(), 2);
}

TEST_F(ScreensTest, TheNewImageAndRelatedEntriesFollowRightsAndRegisters) {
  // Leaving administrator mode makes the rights string count. Read-only rights on company make the
  // dataset read-only and hide or disable the new and delete commands.
  App().user.AdministratorMode = false;
  App().user.CurrentUserRights = QStringLiteral("company=R;\r\n");
  list->showList();
  EXPECT_TRUE(companies().isReadOnly());
  EXPECT_TRUE(list->newImage()->isHidden());
  EXPECT_FALSE(list->newAction()->isVisible());
  EXPECT_FALSE(list->deleteAction()->isEnabled());
  // The list is closed so the next showList applies the changed rights.
  list->closeList();

  App().user.CurrentUserRights = QStringLiteral("company=RW;\r\n");
  list->showList();
  EXPECT_FALSE(companies().isReadOnly());
  EXPECT_FALSE(list->newImage()->isHidden());
  EXPECT_TRUE(list->newAction()->isVisible());

  // "Vis tilhørende": only registers that can be shown, filtered on the row's id.
  ASSERT_EQ(list->relatedActions().size(), 1);
  // The related entry stays disabled until a handler for its register exists.
  EXPECT_FALSE(list->relatedActions()[0]->isEnabled());
  QString shownCondition;
  // The handler only records the condition it is given.
  ui::RegisterRelatedList(QStringLiteral("documents"),
                          [&](const QString& condition, const QString&) { shownCondition = condition; });
  // updateCommands re-reads which related registers can be shown.
  list->updateCommands();
  EXPECT_TRUE(list->relatedActions()[0]->isEnabled());
  list->relatedActions()[0]->trigger();
  // The condition is the register's text with %1 replaced by the current row's id.
  EXPECT_EQ(shownCondition, QStringLiteral("document.companyid=%1").arg(companies().currentId()));
  // Unregistered so later tests find no handler.
  ui::UnregisterRelatedList(QStringLiteral("documents"));
}

// F10 ("Hovedmeny") brings the main window back from a record screen as from a list.
TEST_F(ScreensTest, F10ReturnsToTheMainWindowFromTheRecordScreen) {
  // A main window stands behind a list host. SetListHost returns the host it replaces, which is
  // put back at the end.
  QMainWindow main;
  ui::MainWindowListHost host(&main);
  ui::ListHost* previous = ui::SetListHost(&host);
  list->showList();
  list->editRow();
  RecordForm* record = list->recordForm();
  ASSERT_TRUE(record->isVisible());
  // The main window was never shown; only the F10 action brings it up.
  ASSERT_FALSE(main.isVisible());
  ASSERT_NE(record->mainMenuAction(), nullptr);
  EXPECT_EQ(record->mainMenuAction()->shortcut(), QKeySequence(Qt::Key_F10));
  record->mainMenuAction()->trigger();
  EXPECT_TRUE(main.isVisible());
  // The record screen is closed before the host goes back to the previous one.
  record->close();
  ui::SetListHost(previous);
}

TEST_F(ScreensTest, DocksIntoTheMainWindowAndFloatsBackWhenClosed) {
  QMainWindow main;
  main.resize(800, 600);
  ui::MainWindowListHost host(&main);
  ui::ListHost* previous = ui::SetListHost(&host);
  main.show();
  list->showList();
  // The list starts as a window of its own, with a close image.
  ASSERT_TRUE(list->isWindow());
  EXPECT_TRUE(list->closeImage()->isVisible());

  // A double click on the header band docks the list at the bottom of the main window, and the
  // close image is hidden while docked.
  QTest::mouseDClick(list->headerBand(), Qt::LeftButton);
  EXPECT_TRUE(list->isDocked());
  QDockWidget* dock = host.dockOf(list.get());
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(main.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
  EXPECT_FALSE(list->closeImage()->isVisibleTo(list.get()));

  // Closing a docked list returns it to a hidden window of its own, shows its close image again
  // and removes the dock widget; events are processed before these checks.
  ASSERT_TRUE(list->closeList());
  test::ProcessEvents();
  EXPECT_TRUE(list->isWindow());
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(list->closeImage()->isVisibleTo(list.get()));
  EXPECT_TRUE(main.findChildren<QDockWidget*>().isEmpty());

  // Shown again it is a window of its own; a double click docks it again and another undocks.
  list->showList();
  QTest::mouseDClick(list->headerBand(), Qt::LeftButton);
  EXPECT_TRUE(list->isDocked());
  QTest::mouseDClick(list->headerBand(), Qt::LeftButton);
  test::ProcessEvents();
  EXPECT_TRUE(list->isWindow());
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(main.findChildren<QDockWidget*>().isEmpty());
  // The previous host is restored, so later tests do not use this main window.
  ui::SetListHost(previous);
}

TEST_F(ScreensTest, GridLayoutsAreRestoredOnCreationAndSavedOnClose) {
  // The grid layout is read from and written to the workstation user's file, tester.INI in the etc
  // folder.
  auto writeUser = [&](const QString& text) { WriteFile(etcFolder() + QStringLiteral("tester.INI"), text); };
  // Lists the grid's columns in visual order as field:width, mapping each visual place to its
  // model column.
  auto order = [](ListForm& l) {
    QStringList out;
    QHeaderView* h = l.grid()->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
      const int logical = h->logicalIndex(v);
      out << l.model()->columns()[logical].field + QLatin1Char(':') + QString::number(h->sectionSize(logical));
    }
    return out.join(QLatin1Char(' '));
  };
  // A stored layout for all three columns with the version left open: postal code first at 60,
  // then name at 250, then city at 90.
  const QString stored = QStringLiteral(
      "[DBGRIDS]\nCompanyGrid_VERSION=%1\nCompanyGrid_FIELDCOUNT=3\n"
      "CompanyGrid_postalcode_Width=60\nCompanyGrid_postalcode_Index=0\n"
      "CompanyGrid_companyname_Width=250\nCompanyGrid_companyname_Index=1\n"
      "CompanyGrid_city_Width=90\nCompanyGrid_city_Index=2\n");

  // Off unless "LoadDBGridValues" is on.
  writeUser(stored.arg(2));
  {
    // Each ListForm is built in its own scope and reads the file when it is created.
    ListForm l(CompanyRegister(), companies());
    EXPECT_EQ(order(l), QStringLiteral("companyname:200 city:100 postalcode:50"));
  }
  // With loading on and version 2, the stored order and widths apply.
  WriteBool(QStringLiteral("LoadDBGridValues"), true);
  {
    ListForm l(CompanyRegister(), companies());
    EXPECT_EQ(order(l), QStringLiteral("postalcode:60 companyname:250 city:90"));
  }
  // A version 1 layout is ignored, giving the design order again.
  writeUser(stored.arg(1));
  {
    ListForm l(CompanyRegister(), companies());
    EXPECT_EQ(order(l), QStringLiteral("companyname:200 city:100 postalcode:50"));
  }
  // A grid that has gained a column since: the new one keeps its design place.
  writeUser(QStringLiteral("[DBGRIDS]\nCompanyGrid_VERSION=2\nCompanyGrid_FIELDCOUNT=2\n"
                           "CompanyGrid_postalcode_Width=60\nCompanyGrid_postalcode_Index=0\n"
                           "CompanyGrid_companyname_Width=250\nCompanyGrid_companyname_Index=1\n"));
  {
    ListForm l(CompanyRegister(), companies());
    // The file names only two columns. Those two take their stored places and widths, city keeps
    // its design index 1 and width 100, and name moves to place 2.
    EXPECT_EQ(order(l), QStringLiteral("postalcode:60 city:100 companyname:250"));
    l.showList();
    // Logical section 1 is city; it is widened to 120 before closeList saves the layout.
    l.grid()->horizontalHeader()->resizeSection(1, 120);
    ASSERT_TRUE(l.closeList());
  }
  const QString saved = ReadFile(etcFolder() + QStringLiteral("tester.INI"));
  // The saved file now lists all three columns, the new width, the order shown, and the captions
  // too.
  for (const char* line : {"CompanyGrid_VERSION=2", "CompanyGrid_FIELDCOUNT=3", "CompanyGrid_postalcode_Index=0",
                           "CompanyGrid_city_Index=1", "CompanyGrid_city_Width=120", "CompanyGrid_companyname_Index=2",
                           "CompanyGrid_companyname_Caption=Firma"})
    EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.toStdString();
}

// The chooser is modal and opens inside the click on the link image, so its step is queued with a
// zero timer. The step reads the heading, which is the row's companyname, and the entry texts,
// then clicks the second entry. The record screen passes that choice on as linkChosen with the
// value 5.
TEST_F(ScreensTest, TheRecordScreenOpensTheRelatedRecordsChooserForItsRow) {
  list->showList();
  moveTo("Gamma AS");
  list->editRow();
  RecordForm* record = list->recordForm();
  ASSERT_NE(record->linkImage(), nullptr);
  QString heading;
  QStringList entries;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<ui::LinkForm*>(QApplication::activeModalWidget());
    // This ASSERT can leave only the lambda; the checks after the click catch what it missed.
    ASSERT_NE(chooser, nullptr);
    heading = chooser->headingLabel()->text();
    for (QToolButton* b : chooser->entryTexts()) entries << b->text();
    chooser->entryTexts()[1]->click();
  });
  QSignalSpy chosen(record, &RecordForm::linkChosen);
  record->linkImage()->click();
  EXPECT_EQ(heading, QStringLiteral("Gamma AS"));
  EXPECT_EQ(entries, (QStringList{"Dokumenter", "Ordrer", "Fakturaer", "Utstyr", "Avvik"}));
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0][0].toInt(), 5);
}

// Built from the code "A15", the form shows three entries and is 81 pixels high plus 65 per entry.
// It sits 10 pixels below the top of its screen, and the second entry's button accepts it with
// choice 5.
TEST(LinkFormScreen, ShowsTheEntriesOfTheCodeTextAndReturnsTheChoice) {
  ui::LinkForm form(QStringLiteral("A15"), QStringLiteral("Firma AS"));
  QStringList texts;
  for (QToolButton* b : form.entryTexts()) texts << b->text();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Dokumenter"), QStringLiteral("Ordrer"), QStringLiteral("Avvik")}));
  EXPECT_EQ(form.height(), 81 + 3 * 65);
  EXPECT_EQ(form.headingLabel()->text(), QStringLiteral("Firma AS"));
  EXPECT_NE(test::FindChildByText(&form, QStringLiteral("TILKNYTNINGER TIL:")), nullptr);
  form.show();
  test::ProcessEvents();
  EXPECT_EQ(form.y(), form.screen()->geometry().y() + 10);
  form.entryTexts()[1]->click();
  EXPECT_EQ(form.choice(), 5);
  EXPECT_EQ(form.result(), QDialog::Accepted);

  // The code "9xA" gives two entries. A picture click picks just as a text click does, here choice
  // 10, and the close image leaves the choice at 0.
  ui::LinkForm other(QStringLiteral("9xA"), QStringLiteral("Utstyr 12"));
  EXPECT_EQ(other.height(), 81 + 2 * 65);
  other.show();
  other.entryPictures()[1]->click();
  EXPECT_EQ(other.choice(), 10);
  other.show();
  other.closeImage()->click();
  EXPECT_EQ(other.choice(), 0);
}

}  // namespace
