// The document header's helpers driven as a user, offscreen, over the real database: the
// window-list text, the standard texts of "Tekst:" and "Transportmåte:" with the "Kopier" /
// "Lim inn" menu, the date pickers, the Incoterms help, the note window docking into a main
// window, and the buttons that open the company's and the contact's record screens.
#include "document_screens_fixture.h"
#include "registers/crm/contact_register.h"
#include "registers/crm/ui/company_screens.h"
#include "registers/crm/ui/contact_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/sales/ui/crm_links.h"
#include "registers/sales/ui/header_helpers.h"
#include "foundation/folders.h"
#include "print/ui/print_screens.h"
#include "shell/company_setup.h"
#include "shell/ui/date_picker.h"
#include "shell/ui/folder_setup_form.h"
#include "shell/ui/main_form.h"
#include "shell/ui/setup_form.h"
#include "shell/ui/list_host.h"
#include "shell/ui/related_lists.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace bedrivo;
using namespace bedrivo::sales::ui;

namespace {

class DocumentHeaderTest : public test::DocumentScreensTest {
 protected:
  // The record screen of the kind on the document, as the list's "Rediger" opens it.
  DocumentForm& open(sales::DocumentKind kind, qint64 id) {
    db::Dataset& t = sales::DocumentTable(*dm, kind);
    EXPECT_TRUE(t.isOpen() || db::OpenTable(t));
    EXPECT_TRUE(t.locate(id));
    if (kind == sales::DocumentKind::Order) screens->ShowOrderRecord();
    else screens->ShowInvoiceRecord();
    test::ProcessEvents();
    return kind == sales::DocumentKind::Order ? static_cast<DocumentForm&>(orderForm())
                                              : static_cast<DocumentForm&>(invoiceForm());
  }
  // "Faktura" chosen, "Opprette faktura?" answered no, saved: the order is read-only and
  // still the one shown, although the list's default filter leaves invoiced orders out.
  void invoiceWithoutInvoice(DocumentForm& form, qint64 id) {
    answers->no();
    choose(form.statusBox(), QStringLiteral("Faktura"));
    form.saveAction()->trigger();
    test::ProcessEvents();
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM orders WHERE id=%1").arg(id)).toString(), QStringLiteral("Faktura"));
    ASSERT_EQ(dm->OrderTable().currentId(), id);
    ASSERT_FALSE(form.headerEditable());
  }
  static QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  }
  // The files the company setup writes, under the name the setup dialog uses.
  static void writeTexts(const QStringList& standard, const QStringList& transport) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QStringList files = shell::CompanyTextFiles(program);
    for (const auto& [index, lines] : {std::pair{0, standard}, std::pair{4, transport}}) {
      QFile f(Settings().SettingsFolder() + files[index]);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      for (const QString& l : lines) f.write(l.toUtf8() + "\r\n");
    }
  }
};

TEST_F(DocumentHeaderTest, WindowListShowsTheKindAndNumberOfTheShownDocument) {
  const qint64 first = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='1005', status='Pågående'"));
  const qint64 second = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='1006', status='Pågående'"));
  DocumentForm& order = open(sales::DocumentKind::Order, first);
  EXPECT_EQ(order.windowListText(), QStringLiteral("Ordre 1005"));
  // Moving to another order moves the entry with it.
  ASSERT_TRUE(dm->OrderTable().locate(second));
  test::ProcessEvents();
  EXPECT_EQ(order.windowListText(), QStringLiteral("Ordre 1006"));

  const qint64 invoice = document(sales::DocumentKind::Invoice, QStringLiteral("ordernumber='77', status='Ikke fakturert'"));
  DocumentForm& form = open(sales::DocumentKind::Invoice, invoice);
  EXPECT_EQ(form.windowListText(), QStringLiteral("Faktura 77"));
  EXPECT_FALSE(order.isVisible());
}

TEST_F(DocumentHeaderTest, ADocumentSavedOutOfTheListsFilterStaysShownUnlessItWasDeleted) {
  const qint64 first = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='11', status='Pågående'"));
  const qint64 second = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='12', status='Pågående'"));
  db::Dataset& orders = dm->OrderTable();
  DocumentForm& form = open(sales::DocumentKind::Order, first);
  const QString unfinished = orders.filter();
  ASSERT_FALSE(unfinished.isEmpty());  // the default filter leaves finished orders out

  choose(form.statusBox(), QStringLiteral("Ferdig"));
  form.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT status FROM orders WHERE id=%1").arg(first)).toString(), QStringLiteral("Ferdig"));
  EXPECT_EQ(orders.currentId(), first);
  EXPECT_EQ(form.windowListText(), QStringLiteral("Ordre 11"));
  EXPECT_EQ(App().doc.CurrentOrderId, first);
  EXPECT_TRUE(orders.filter().isEmpty());

  // Deleted on another workstation: "Oppdater" shows no document and keeps the filter.
  ASSERT_TRUE(orders.setFilter(unfinished));
  ASSERT_TRUE(orders.locate(second));
  test::ProcessEvents();
  exec(QStringLiteral("DELETE FROM orders WHERE id=%1").arg(second));
  form.refreshAction()->trigger();
  test::ProcessEvents();
  EXPECT_FALSE(orders.hasCurrent());
  EXPECT_EQ(orders.filter(), unfinished);
}

TEST_F(DocumentHeaderTest, StandardTextsAreReadFromTheSetupFilesEachTimeTheScreenOpens) {
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående', subject='Eget'"));
  // No files: nothing to choose, the document's own text shows.
  DocumentForm& form = open(sales::DocumentKind::Order, id);
  EXPECT_TRUE(items(form.subjectBox()).isEmpty());
  EXPECT_TRUE(items(form.transportBox()).isEmpty());
  EXPECT_EQ(form.subjectBox()->currentText(), QStringLiteral("Eget"));
  form.closeRecord();

  // Written by the company setup while the program runs: the next opening offers them.
  writeTexts({QStringLiteral("Service på anlegg"), QString(), QStringLiteral("Levering av varer")},
             {QStringLiteral("Bil"), QStringLiteral("Båt; ekspress")});
  open(sales::DocumentKind::Order, id);
  EXPECT_EQ(items(form.subjectBox()), (QStringList{QStringLiteral("Service på anlegg"), QStringLiteral("Levering av varer")}));
  EXPECT_EQ(items(form.transportBox()), (QStringList{QStringLiteral("Bil"), QStringLiteral("Båt; ekspress")}));
  EXPECT_EQ(form.subjectBox()->currentText(), QStringLiteral("Eget"));

  // Choosing an entry is typing it.
  choose(form.subjectBox(), QStringLiteral("Levering av varer"));
  choose(form.transportBox(), QStringLiteral("Båt; ekspress"));
  form.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT subject FROM orders WHERE id=%1").arg(id)).toString(),
            QStringLiteral("Levering av varer"));
  EXPECT_EQ(value(QStringLiteral("SELECT transport FROM orders WHERE id=%1").arg(id)).toString(),
            QStringLiteral("Båt; ekspress"));
}

TEST_F(DocumentHeaderTest, CopyAndPasteOfTheTextGoThroughTheClipboard) {
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående', subject='Montering'"));
  DocumentForm& form = open(sales::DocumentKind::Order, id);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  form.copySubjectAction()->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("Montering"));

  // Pasting replaces the selection like typing; a line break cannot go into the one-line text.
  clipboard->setText(QStringLiteral("Ny tekst\r\nlinje to"));
  form.subjectBox()->lineEdit()->selectAll();
  form.pasteSubjectAction()->trigger();
  EXPECT_TRUE(dm->OrderTable().isEditing());
  EXPECT_EQ(dm->OrderTable().value(QStringLiteral("subject")).toString(), QStringLiteral("Ny tekst linje to"));
  form.saveAction()->trigger();
  EXPECT_EQ(value(QStringLiteral("SELECT subject FROM orders WHERE id=%1").arg(id)).toString(),
            QStringLiteral("Ny tekst linje to"));

  // An invoiced order is read-only: copying still works, pasting does nothing.
  invoiceWithoutInvoice(form, id);
  ASSERT_FALSE(form.headerEditable());
  EXPECT_FALSE(form.pasteSubjectAction()->isEnabled());
  clipboard->setText(QStringLiteral("Skal ikke inn"));
  form.pasteSubjectAction()->trigger();
  EXPECT_FALSE(dm->OrderTable().isEditing());
  form.copySubjectAction()->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("Ny tekst linje to"));
}

TEST_F(DocumentHeaderTest, DatePickersWriteTheChosenDayOnlyWhileTheHeaderIsEditable) {
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  DocumentForm& form = open(sales::DocumentKind::Order, id);
  struct Case {
    const char* field;
    QDate day;
  };
  for (const Case& c : {Case{"deliverydate", QDate(2026, 3, 15)}, Case{"startdate", QDate(2027, 1, 4)}}) {
    SCOPED_TRACE(c.field);
    const QString field = QString::fromLatin1(c.field);
    QToolButton* pick = form.datePickerButton(field);
    ASSERT_TRUE(pick);
    ASSERT_TRUE(pick->isEnabled());
    onDialog<bedrivo::ui::DatePickerDialog>([&c](bedrivo::ui::DatePickerDialog& d) {
      d.calendar()->setSelectedDate(c.day);
      Q_EMIT d.calendar()->clicked(c.day);
    });
    pick->click();
    test::ProcessEvents();
    EXPECT_EQ(dm->OrderTable().value(field).toDate(), c.day);
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.editor(field))->text(), c.day.toString(QStringLiteral("dd.MM.yyyy")));
  }
  form.saveAction()->trigger();
  EXPECT_EQ(value(QStringLiteral("SELECT deliverydate FROM orders WHERE id=%1").arg(id)).toDate(), QDate(2026, 3, 15));
  EXPECT_EQ(value(QStringLiteral("SELECT startdate FROM orders WHERE id=%1").arg(id)).toDate(), QDate(2027, 1, 4));

  // Closing the picker without a day changes nothing.
  onDialog<bedrivo::ui::DatePickerDialog>([](bedrivo::ui::DatePickerDialog& d) { d.reject(); });
  form.datePickerButton(QStringLiteral("deliverydate"))->click();
  test::ProcessEvents();
  EXPECT_FALSE(dm->OrderTable().isEditing());
  EXPECT_EQ(dm->OrderTable().value(QStringLiteral("deliverydate")).toDate(), QDate(2026, 3, 15));

  // Read-only by its status: no picker, and asking for one writes nothing.
  invoiceWithoutInvoice(form, id);
  EXPECT_FALSE(form.datePickerButton(QStringLiteral("deliverydate"))->isEnabled());
  EXPECT_FALSE(form.pickDate(QStringLiteral("deliverydate")));
  EXPECT_FALSE(dm->OrderTable().isEditing());
}

TEST_F(DocumentHeaderTest, IncotermsHelpExplainsEveryDeliveryConditionFromTheButtonAndTheCaption) {
  const qint64 id = document(sales::DocumentKind::Invoice, QStringLiteral("status='Fakturert'"));
  DocumentForm& form = open(sales::DocumentKind::Invoice, id);
  // Help is reading, also on a read-only invoice.
  ASSERT_FALSE(form.headerEditable());
  form.incotermsButton()->click();
  test::ProcessEvents();
  ASSERT_TRUE(form.incotermsHelp());
  EXPECT_TRUE(form.incotermsHelp()->isVisible());
  QTableWidget* table = form.incotermsHelp()->table();
  QStringList codes;
  for (int r = 0; r < table->rowCount(); ++r) {
    codes << table->item(r, 0)->text();
    EXPECT_FALSE(table->item(r, 1)->text().isEmpty()) << codes.last().toStdString();
  }
  EXPECT_EQ(codes, DeliveryConditions());

  form.incotermsHelp()->hide();
  auto* caption = form.findChild<QLabel*>(QStringLiteral("DeliveryConditionLabel"));
  ASSERT_TRUE(caption);
  QTest::mouseClick(caption, Qt::LeftButton);
  test::ProcessEvents();
  EXPECT_TRUE(form.incotermsHelp()->isVisible());
  EXPECT_FALSE(dm->InvoiceTable().isEditing());
}

TEST_F(DocumentHeaderTest, NoteDocksIntoTheMainWindowFloatsBackAndGoesWithItsScreen) {
  QMainWindow main;
  ui::MainWindowListHost host(&main);
  ui::ListHost* previous = ui::SetListHost(&host);
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående'"));
  DocumentForm& form = open(sales::DocumentKind::Order, id);
  DocumentNoteForm* note = form.noteForm();
  form.noteAction()->trigger();
  test::ProcessEvents();
  ASSERT_TRUE(note->isVisible());
  EXPECT_EQ(note->width(), 950);

  // A double click on its band docks it; typing there still edits the order's note.
  QTest::mouseDClick(note->headerBand(), Qt::LeftButton);
  test::ProcessEvents();
  EXPECT_TRUE(note->isDocked());
  ASSERT_TRUE(host.dockOf(note));
  EXPECT_EQ(host.dockOf(note)->parentWidget(), &main);
  QTest::keyClicks(note->editor(), QStringLiteral("Ring før levering"));
  form.saveAction()->trigger();
  EXPECT_EQ(value(QStringLiteral("SELECT object_text FROM orders WHERE id=%1").arg(id)).toString(),
            QStringLiteral("Ring før levering"));
  EXPECT_EQ(form.noteMarker()->text(), QStringLiteral("Notat"));

  // Another double click floats it back as a window of its screen.
  QTest::mouseDClick(note->headerBand(), Qt::LeftButton);
  test::ProcessEvents();
  EXPECT_FALSE(note->isDocked());
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->parentWidget(), &form);
  EXPECT_EQ(note->width(), 950);
  EXPECT_FALSE(host.dockOf(note));

  // Closing the screen while it is docked takes it out of the main window as well.
  note->dock();
  test::ProcessEvents();
  ASSERT_TRUE(note->isDocked());
  form.closeRecord();
  test::ProcessEvents();
  EXPECT_FALSE(note->isDocked());
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(note->parentWidget(), &form);
  EXPECT_FALSE(host.dockOf(note));

  // The screens going while the note is docked leave nothing behind in the main window.
  open(sales::DocumentKind::Order, id);
  form.showNote();
  note->dock();
  test::ProcessEvents();
  ASSERT_TRUE(note->isDocked());
  const QPointer<DocumentNoteForm> watched(note);
  screens.reset();
  EXPECT_TRUE(watched.isNull());
  ui::SetListHost(previous);
}

TEST_F(DocumentHeaderTest, RecordButtonsOpenTheCompanyAndContactEvenWhenTheirListsHideThem) {
  const qint64 customer = company(QStringLiteral("Kunde AS"));
  const qint64 other = company(QStringLiteral("Annen AS"));
  const qint64 person = insertRow(QStringLiteral("contact"),
                                  {{QStringLiteral("realname"), QStringLiteral("'Kari Kontakt'")},
                                   {QStringLiteral("companyid"), QString::number(customer)}},
                                  QString());
  crm::ui::CrmScreens crm(*dm);
  LinkCrmScreens(*dm, *screens, crm);
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående', companyid=0"));
  DocumentForm& form = open(sales::DocumentKind::Order, id);
  // Nothing chosen: nothing to open.
  EXPECT_FALSE(form.companyRecordButton()->isEnabled());
  EXPECT_FALSE(form.contactRecordButton()->isEnabled());

  choose(form.companyBox(), QStringLiteral("Kunde AS"));
  choose(form.contactBox(), QStringLiteral("Kari Kontakt"));
  ASSERT_TRUE(form.companyRecordButton()->isEnabled());
  ASSERT_TRUE(form.contactRecordButton()->isEnabled());

  // Both lists are on something else: the company list on another company only, the
  // contacts narrowed to the other company.
  db::Dataset& companies = dm->CompanyTable();
  ASSERT_TRUE(companies.isOpen() || db::OpenTable(companies));
  ASSERT_TRUE(companies.setFilter(QStringLiteral("id=") + QString::number(other)));
  ASSERT_TRUE(crm::SetContactFilter(*dm, QStringLiteral("companyid=") + QString::number(other)));

  form.companyRecordButton()->click();
  test::ProcessEvents();
  EXPECT_TRUE(crm.companyData()->isVisible());
  EXPECT_EQ(companies.currentId(), customer);
  form.contactRecordButton()->click();
  test::ProcessEvents();
  EXPECT_TRUE(crm.contactData()->isVisible());
  EXPECT_EQ(dm->ContactQuery().currentId(), person);
  // The order being typed into stays as it was.
  EXPECT_TRUE(dm->OrderTable().isEditing());
  EXPECT_EQ(dm->OrderTable().value(QStringLiteral("companyid")).toLongLong(), customer);
  EXPECT_TRUE(answers->messages().isEmpty()) << answers->messages().join(QLatin1Char('\n')).toStdString();

  // A company deleted meanwhile on another workstation: told, nothing opens.
  crm.companyData()->closeRecord();
  exec(QStringLiteral("DELETE FROM company WHERE id=%1").arg(customer));
  ASSERT_TRUE(companies.refresh());
  form.companyRecordButton()->click();
  test::ProcessEvents();
  EXPECT_FALSE(crm.companyData()->isVisible());
  EXPECT_EQ(answers->messages(), QStringList{QStringLiteral("FEIL: Finner ingen post med dette ID-nummeret.")});
}

TEST_F(DocumentHeaderTest, OrderScreenTakesBackItsContextPersonsAndHours) {
  insertRow(QStringLiteral("users"),
            {{QStringLiteral("initials"), QStringLiteral("'AB'")}, {QStringLiteral("realname"), QStringLiteral("'Anne Berg'")},
             {QStringLiteral("activ"), QStringLiteral("1")}},
            QString());
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("status='Pågående', persons=''"));
  OrderDataForm& form = static_cast<OrderDataForm&>(open(sales::DocumentKind::Order, id));

  // "HOVEDMENY" cleared the context; coming back to the screen makes its order current.
  QWidget mainMenu;
  mainMenu.show();
  mainMenu.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainMenu));
  App().ClearDocumentContext();
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  test::ProcessEvents();
  EXPECT_EQ(App().doc.CurrentOrderId, id);

  // A double click on "Personer:" opens the chooser as its button does.
  onDialog<crm::ui::PersonsSelectForm>([](crm::ui::PersonsSelectForm& d) {
    for (int i = 0; i < d.list()->count(); ++i)
      if (d.list()->item(i)->text().contains(QStringLiteral("AB"))) d.list()->item(i)->setCheckState(Qt::Checked);
    d.takeButton()->click();
  });
  QTest::mouseDClick(form.editor(QStringLiteral("persons")), Qt::LeftButton);
  test::ProcessEvents();
  EXPECT_TRUE(dm->OrderTable().value(QStringLiteral("persons")).toString().contains(QStringLiteral("AB")));
  form.saveAction()->trigger();

  // "Vis timer på ordre" waits for the hours register; with it, it shows this order's hours.
  EXPECT_FALSE(form.hoursAction()->isEnabled());
  QString shownCondition;
  ui::RegisterRelatedList(QStringLiteral("hours"),
                          [&](const QString& condition, const QString&) { shownCondition = condition; });
  form.updateButtons();
  ASSERT_TRUE(form.hoursAction()->isEnabled());
  form.hoursAction()->trigger();
  ui::UnregisterRelatedList(QStringLiteral("hours"));
  EXPECT_EQ(shownCondition, QStringLiteral("orderid=") + QString::number(id));
}

}  // namespace

namespace {

// Every button of "Innstillinger" whose window is in the program opens it; the print set-up,
// the folders and the handheld terminal are among them on a fresh installation.
TEST_F(DocumentHeaderTest, EverySettingsButtonWithAWindowOpensIt) {
  App().user.AdministratorMode = true;  // "Håndterminal" shows with CanAdmin("product")
  ui::MainForm6 main;
  print::ui::RegisterPrintScreens();
  ui::SetupForm setup;
  // A company name saved in "Bedrivo oppsett" shows in the main window when it closes.
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn"), QStringLiteral("Fjordtre Bygg AS"));
  QStringList enabled, opened;
  for (QPushButton* b : setup.findChildren<QPushButton*>()) {
    if (b->isHidden() || !b->isEnabled()) continue;
    enabled << b->text();
    // The window opens modally; it is closed as soon as it shows.
    QTimer::singleShot(0, [&opened] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      opened << w->windowTitle();
      w->close();
    });
    b->click();
    test::ProcessEvents();
  }
  print::ui::UnregisterPrintScreens();
  for (const char* caption : {"Mapper", "Bedrivo oppsett", "Håndterminal", "Oppstart", "Skrivebord", "Utskrift"})
    EXPECT_TRUE(enabled.contains(QString::fromUtf8(caption))) << caption;
  EXPECT_EQ(opened.size(), enabled.size()) << enabled.join(QLatin1Char(',')).toStdString() << " / "
                                           << opened.join(QLatin1Char(',')).toStdString();
  for (const char* title : {"Mapper", "Utskriftsinnstillinger", "Oppstart"})
    EXPECT_TRUE(opened.contains(QString::fromUtf8(title))) << title;
  EXPECT_EQ(main.companyLabel()->text(), QStringLiteral("Fjordtre Bygg AS"));
}

// A kind's header is its field list: one that leaves out the company, the contacts, the
// lookups and the extended panel still opens on its document, shows it and saves what is
// typed (offers and purchase orders describe their own headers this way).
TEST_F(DocumentHeaderTest, AKindsHeaderIsItsFieldListAndMayLeaveFieldsOut) {
  const qint64 id = document(sales::DocumentKind::Order, QStringLiteral("ordernumber='2001', status='Pågående', subject='Kort'"));
  DocumentDescriptor kind = OrderDocument();
  const QStringList wanted{QStringLiteral("ordernumber"), QStringLiteral("orderdate"), QStringLiteral("status"),
                           QStringLiteral("subject"), QStringLiteral("deliverydate")};
  QList<shell::RecordField> kept;
  for (const shell::RecordField& f : kind.record.fields)
    if (wanted.contains(f.field)) kept << f;
  kind.record.fields = kept;
  kind.record.panels.removeLast();
  db::Dataset& orders = dm->OrderTable();
  ASSERT_TRUE(orders.isOpen() || db::OpenTable(orders));
  ASSERT_TRUE(orders.locate(id));
  DocumentForm form(*dm, kind);
  form.openDocument();
  test::ProcessEvents();

  EXPECT_EQ(form.companyBox(), nullptr);
  EXPECT_EQ(form.contactBox(), nullptr);
  EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("ExtendedPanel")), nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(form.editor(QStringLiteral("ordernumber")))->text(), QStringLiteral("2001"));
  EXPECT_EQ(form.subjectBox()->currentText(), QStringLiteral("Kort"));
  ASSERT_TRUE(form.headerEditable());
  EXPECT_TRUE(form.datePickerButton(QStringLiteral("deliverydate"))->isEnabled());
  auto* date = qobject_cast<QLineEdit*>(form.editor(QStringLiteral("orderdate")));
  ASSERT_TRUE(date);
  date->setText(QStringLiteral("01.02.2026"));
  Q_EMIT date->textEdited(date->text());
  form.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(value(QStringLiteral("SELECT orderdate FROM orders WHERE id=%1").arg(id)).toDate(), QDate(2026, 2, 1));
  EXPECT_TRUE(form.closeRecord());
}

// "Mapper" shows where the PDF printer writes while nothing is set, and stores a choice.
TEST_F(DocumentHeaderTest, TheFolderSetupStoresThePdfFolder) {
  ui::FolderSetupForm form;
  ASSERT_NE(form.edit(QStringLiteral("PDF-mappe")), nullptr);
  WriteSectionString(QStringLiteral("STANDARD"), QStringLiteral("PDF-mappe"), QString());
  ui::FolderSetupForm fresh;
  EXPECT_EQ(fresh.edit(QStringLiteral("PDF-mappe"))->placeholderText(), DefaultPdfFolder());
  fresh.edit(QStringLiteral("PDF-mappe"))->setText(pdfDir.path());
  QDir().mkpath(pdfDir.path() + QStringLiteral("/import"));
  fresh.edit(QStringLiteral("Import"))->setText(pdfDir.path() + QStringLiteral("/import"));
  fresh.store();
  EXPECT_EQ(ReadSectionString(QStringLiteral("STANDARD"), QStringLiteral("PDF-mappe")), pdfDir.path() + QLatin1Char('/'));
  EXPECT_EQ(FolderPath(QStringLiteral("import")), pdfDir.path() + QStringLiteral("/import/"));
}

}  // namespace
