// The ledger screens driven as a user, offscreen, over the real database: the posting an
// invoice approval made shows on the posting screen and cannot be changed there; "Oppdater"
// works the balances out and the period band follows the period dialog; the account
// search, the bank panel, a posting typed by hand and the account settings.
#include "registers/ledger/accounts.h"
#include "registers/ledger/ui/ledger_screens.h"
#include "sales/document_screens_fixture.h"
#include "shell/screen_registry.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::ledger::ui;
using bedrivo::test::ProcessEvents;

namespace {

// Drives the ledger screens the way a user would, offscreen and over the real database, starting
// from four accounts of which only 1920 is a bank account. Each test reaches the screens through
// LedgerScreens, and usually through the action or button a user would press, calling
// ProcessEvents after each step so that queued window work finishes before the checks run. Any
// dialog answer is queued on `answers` before the action that asks for it. Results are read back
// both from the forms' widgets and from the tables with SQL, so every check covers what the screen
// shows and what was actually stored.
class LedgerScreensTest : public test::DocumentScreensTest {
 protected:
  // Runs after the base fixture has emptied the entries and accounts tables, so these four rows
  // are the only accounts. The bankaccount flag is set on 1920 alone, which the bank panel checks
  // depend on.
  void SetUp() override {
    DocumentScreensTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sql->exec(QStringLiteral(
        "INSERT INTO accounts (account, accountname, bankaccount, sum) VALUES (3000,'Salgsinntekt',0,0), "
        "(1500,'Kundefordringer',0,0), (1920,'Bankinnskudd',1,0), (6300,'Leie lokale',0,0)")));
    // Built after the rows are inserted so the account pickers in its forms can list them.
    ledger = std::make_unique<LedgerScreens>(*dm);
  }
  // The four forms are hidden before LedgerScreens is destroyed, so no visible window outlives the
  // object that owns it.
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(ledger->entriesData()), static_cast<QWidget*>(ledger->entriesList()),
                       static_cast<QWidget*>(ledger->accountData()), static_cast<QWidget*>(ledger->accountList())})
      w->hide();
    ledger.reset();
    DocumentScreensTest::TearDown();
  }
  // Returns null when the field's editor is not a combo box, so callers that dereference the
  // result rely on the field being a picker.
  QComboBox* box(bedrivo::ui::RecordForm* f, const QString& field) { return qobject_cast<QComboBox*>(f->editor(field)); }
  std::unique_ptr<LedgerScreens> ledger;
};

// An approved invoice creates a posting and opens it; the posting must show its accounts and
// company, stay read-only, and be protected from deletion.
TEST_F(LedgerScreensTest, TheApprovalsPostingShowsAndStaysAsMade) {
  // Connects the invoice form to the ledger, so the approval's call to show its new posting opens
  // the ledger's posting screen.
  invoiceForm().showEntry = [this](qint64 id) { ledger->ShowEntry(id); };
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 id = document(sales::DocumentKind::Invoice,
                             QStringLiteral("orderdate=CURDATE(), status='Ikke fakturert', companyid=%1").arg(customer));
  line(QStringLiteral("invoiceid"), id, QStringLiteral("A1"), 2);
  // The filter is cleared and the table reopened so that locate() can find the new invoice and
  // ShowInvoiceRecord opens that record.
  db::Dataset& t = dm->InvoiceTable();
  ASSERT_TRUE(t.setFilter(QString()));
  ASSERT_TRUE(db::OpenTable(t, true));
  ASSERT_TRUE(t.locate(id));
  screens->ShowInvoiceRecord();
  // Queued before printDocument(), which asks whether to approve; the yes is what creates the
  // posting.
  answers->yes();  // "Godkjenne faktura?"
  ASSERT_TRUE(invoiceForm().printDocument());
  ProcessEvents();

  EntriesDataForm& entry = *ledger->entriesData();
  ASSERT_TRUE(entry.isVisible());
  // The entries table was empty at SetUp, so the only row is the one the approval just made.
  const qint64 entryId = value(QStringLiteral("SELECT id FROM entries")).toLongLong();
  EXPECT_EQ(entry.windowTitle(), QStringLiteral("Postering [%1]").arg(entryId));
  EXPECT_EQ(App().doc.CurrentEntryId, entryId);
  // The account pickers show the number, two spaces, then the account name.
  EXPECT_EQ(box(&entry, QStringLiteral("from_account"))->currentText(), QStringLiteral("3000  Salgsinntekt"));
  EXPECT_EQ(box(&entry, QStringLiteral("to_account"))->currentText(), QStringLiteral("1500  Kundefordringer"));
  EXPECT_EQ(box(&entry, QStringLiteral("companyid"))->currentText(), QStringLiteral("Kunde AS"));
  // Kept as made: nothing on the screen takes typing, and a save would be refused anyway.
  EXPECT_FALSE(box(&entry, QStringLiteral("to_account"))->isEnabled());
  auto* sum = qobject_cast<QLineEdit*>(entry.editor(QStringLiteral("sum")));
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->isReadOnly() || !sum->isEnabled());
  // Closing the record resets CurrentEntryId to 0, which is checked after the events have run.
  entry.closeRecord();
  ProcessEvents();
  EXPECT_EQ(App().doc.CurrentEntryId, 0);

  // In the posting list the deletion is not offered for it.
  ledger->ShowEntryList();
  ProcessEvents();
  // The list's current row has to be the approval's posting for updateCommands() to judge whether
  // it can be deleted.
  ASSERT_TRUE(dm->EntriesTable().locate(entryId));
  ledger->entriesList()->updateCommands();
  EXPECT_FALSE(ledger->entriesList()->deleteAction()->isEnabled());
}

// "Oppdater" sums each account's postings within the period, and the period band and entries
// filter follow the period dialog.
TEST_F(LedgerScreensTest, RefreshWorksTheBalancesOutForThePeriodChosen) {
  const QString year = QString::number(QDate::currentDate().year());
  // Two postings from 1920 to 6300 dated in the current year, one in February and one in November,
  // so that a half-year period includes only the first.
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO entries (entryno, entrydate, from_account, to_account, sum, vatcode) "
                                       "VALUES (1,'%1-02-01',1920,6300,100,0), (2,'%1-11-01',1920,6300,50,0)")
                            .arg(year)));
  AccountListForm& list = *ledger->accountList();
  ledger->ShowAccountList();
  ProcessEvents();
  // Without a chosen period the band covers the whole current year.
  EXPECT_EQ(list.periodBand()->fromLabel()->text(), QStringLiteral("01.01.") + year);
  EXPECT_EQ(list.periodBand()->toLabel()->text(), QStringLiteral("31.12.") + year);
  list.refreshAction()->trigger();
  ProcessEvents();
  // 100 + 50: both postings fall within the whole-year period.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum FROM accounts WHERE account=6300")).toDouble(), 150);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum FROM accounts WHERE account=1920")).toDouble(), -187.5);

  // The period dialog: the first half of the year leaves November out; the band follows.
  onDialog<bedrivo::ui::PeriodDialog>([](bedrivo::ui::PeriodDialog& d) {
    const QList<QListWidgetItem*> items = d.presetList()->findItems(QStringLiteral("Første halvår"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    d.presetList()->setCurrentItem(items.first());
    d.okButton()->click();
  });
  list.periodAction()->trigger();
  ProcessEvents();
  EXPECT_EQ(list.periodBand()->toLabel()->text(), QStringLiteral("30.06.") + year);
  // Only the February posting of 100 falls within the first half-year.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum FROM accounts WHERE account=6300")).toDouble(), 100);
  EXPECT_EQ(dm->EntriesTable().filter(), App().period.YearEntriesFilter);

  // "Filtrer etter ..." with a number also finds the account with that number.
  answers->text(QStringLiteral("1920"));
  list.filterTextAction()->trigger();
  ProcessEvents();
  ASSERT_EQ(dm->AccountTable().rowCount(), 1);
  EXPECT_EQ(dm->AccountTable().value(QStringLiteral("account")).toInt(), 1920);
  // "Vis posteringer for denne konto": the account's postings of the period.
  list.showEntriesAction()->trigger();
  ProcessEvents();
  EXPECT_TRUE(ledger->entriesList()->isVisible());
  EXPECT_EQ(dm->EntriesTable().rowCount(), 1);

  // The bank fields show for a bank account only.
  list.editRow();
  ProcessEvents();
  AccountDataForm& account = *ledger->accountData();
  ASSERT_TRUE(account.isVisible());
  EXPECT_TRUE(account.bankFieldsShown());
  account.closeRecord();
  // Clears the number filter so that 6300 can be located.
  list.showAll();
  ASSERT_TRUE(dm->AccountTable().locateWhere(QStringLiteral("account=6300")));
  list.editRow();
  ProcessEvents();
  EXPECT_FALSE(account.bankFieldsShown());
  auto* bank = qobject_cast<QCheckBox*>(account.editor(QStringLiteral("bankaccount")));
  ASSERT_NE(bank, nullptr);
  // Ticking the bank flag on a non-bank account brings the bank fields up at once, before any
  // save.
  bank->click();
  ProcessEvents();
  EXPECT_TRUE(account.bankFieldsShown());
  // Cancel, so the ticked flag is not written to account 6300.
  account.cancelRecord();
}

// A posting entered through the list's new-row command is saved with VAT and the next posting
// number, and stays editable.
TEST_F(LedgerScreensTest, APostingTypedByHand) {
  EntriesListForm& list = *ledger->entriesList();
  ledger->ShowEntryList();
  ProcessEvents();
  list.newRow();
  ProcessEvents();
  EntriesDataForm& entry = *ledger->entriesData();
  ASSERT_TRUE(entry.isVisible());
  choose(box(&entry, QStringLiteral("to_account")), QStringLiteral("6300  Leie lokale"));
  choose(box(&entry, QStringLiteral("from_account")), QStringLiteral("1920  Bankinnskudd"));
  // Typed with a decimal comma; it is stored as 1000.5.
  type(qobject_cast<QLineEdit*>(entry.editor(QStringLiteral("sum"))), QStringLiteral("1000,50"));
  type(qobject_cast<QLineEdit*>(entry.editor(QStringLiteral("entrytext"))), QStringLiteral("Husleie"));
  // "Inkl. MVA:" follows what is typed.
  EXPECT_EQ(qobject_cast<QLabel*>(entry.editor(QStringLiteral("inclvat")))->text(), QStringLiteral("1250.63"));
  ASSERT_TRUE(entry.saveRecord());
  db::Result r;
  ASSERT_TRUE(sql->query(QStringLiteral("SELECT entryno, sum, vatsum, from_account, to_account, rec_lock FROM entries"), r));
  ASSERT_EQ(r.rowCount(), 1);
  // The first posting in an empty table gets number 1.
  EXPECT_EQ(r.value(0, 0).toInt(), 1);
  EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 1000.5);
  EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), 250.125);
  EXPECT_EQ(r.value(0, 3).toInt(), 1920);
  EXPECT_EQ(r.value(0, 4).toInt(), 6300);
  // No record lock is set, unlike a posting made by an approval.
  EXPECT_TRUE(r.value(0, 5).isNull());
  // Typed by hand: it stays open to corrections.
  EXPECT_TRUE(box(&entry, QStringLiteral("to_account"))->isEnabled());
  // "Kalkulator" beside "Sum:" opens the calculator.
  int opened = 0;
  shell::RegisterScreen(QStringLiteral("Calculator"), [&opened] { ++opened; });
  entry.fieldButton(QStringLiteral("CalculatorButton"))->click();
  shell::UnregisterScreen(QStringLiteral("Calculator"));
  EXPECT_EQ(opened, 1);
  // Saving has already added the sum to account 6300's balance.
  EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum FROM accounts WHERE account=6300")).toDouble(), 1000.5);
}

// Other registers open the posting list on their record; their condition replaces the
// period, and "Vis alle" goes back to the period.
TEST_F(LedgerScreensTest, OtherRegistersShowTheirPostings) {
  // Company 5 has one posting in 2001 and one today; company 6 has one today.
  ASSERT_TRUE(sql->exec(QStringLiteral("INSERT INTO entries (entryno, entrydate, from_account, to_account, sum, companyid) "
                                       "VALUES (1,'2001-02-01',3000,1500,10,5), (2,CURDATE(),3000,1500,20,5), "
                                       "(3,CURDATE(),3000,1500,30,6)")));
  // Opens the entries list as another register would, with that register's condition and caption
  // in place of the period.
  ASSERT_TRUE(bedrivo::ui::ShowRelatedList(QStringLiteral("entries"), QStringLiteral("companyid=5"),
                                           QStringLiteral("Regnskapsposteringer: Kunde AS")));
  ProcessEvents();
  EntriesListForm& list = *ledger->entriesList();
  ASSERT_TRUE(list.isVisible());
  EXPECT_EQ(list.headerBand()->captionLabel()->text(), QStringLiteral("Regnskapsposteringer: Kunde AS"));
  EXPECT_EQ(dm->EntriesTable().rowCount(), 2);  // both years
  list.showAll();
  // Back to the period: the two postings dated today, for both companies.
  EXPECT_EQ(dm->EntriesTable().rowCount(), 2);  // this year's, every company
  EXPECT_EQ(dm->EntriesTable().filter(), App().period.YearEntriesFilter);
  // From the main window's button the list shows under its own caption again.
  list.closeList();
  ledger->ShowEntryList();
  EXPECT_EQ(list.headerBand()->captionLabel()->text(), QStringLiteral("Posteringsliste"));
}

// The account settings accept only account numbers: an invalid number keeps the form open, names
// the bad text and leaves the stored value unchanged.
TEST_F(LedgerScreensTest, AccountSettingsTakeOnlyAccountNumbers) {
  AccountSetupForm& setup = *ledger->setup();
  ledger->accountList()->settingsAction()->trigger();
  ProcessEvents();
  ASSERT_TRUE(setup.isVisible());
  // The stored default for the bank posting account.
  EXPECT_EQ(setup.field(QStringLiteral("PosteringKontoBank"))->text(), QStringLiteral("1920"));
  setup.field(QStringLiteral("PosteringKontoBank"))->setText(QStringLiteral("19x0"));
  setup.field(QStringLiteral("Satser_ARBAVG"))->setText(QStringLiteral("14,1"));
  // The close is refused because of "19x0": the form stays visible, the message quotes the bad
  // text and the setting keeps 1920.
  setup.close();
  ProcessEvents();
  EXPECT_TRUE(setup.isVisible());
  EXPECT_TRUE(answers->messages().last().contains(QStringLiteral("«19x0»")));
  EXPECT_EQ(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("PosteringKontoBank")),
            QStringLiteral("1920"));
  // Surrounding spaces are trimmed before the number is checked and stored, so it is saved as
  // "1910".
  setup.field(QStringLiteral("PosteringKontoBank"))->setText(QStringLiteral(" 1910 "));
  setup.close();
  ProcessEvents();
  EXPECT_FALSE(setup.isVisible());
  EXPECT_EQ(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("PosteringKontoBank")),
            QStringLiteral("1910"));
  // The rate field is not an account number and is stored exactly as typed, comma included.
  EXPECT_EQ(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("Satser_ARBAVG")),
            QStringLiteral("14,1"));
}

}  // namespace
