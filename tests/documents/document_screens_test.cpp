// The archive's windows as a user works them under the offscreen platform: the list opens on
// "Siste 10" with the quick filters in its choice box, files dropped on the list and on
// "FILSLEPP" become rows (the latter linked to the open order), the current row's thumbnail
// shows, a program file is saved and never started, another register's "Dokumenter" shows its
// record's documents, and the import settings are stored and start the timer.
#include "crm/crm_db_fixture.h"
#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "registers/documents/document_import.h"
#include "registers/documents/document_register.h"
#include "registers/documents/ui/document_screens.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "support/widgets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QTemporaryDir>

using namespace bedrivo;
using namespace bedrivo::documents;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QByteArray Png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG");
  return out;
}

class DocumentScreensTest : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sql->exec(U("DELETE FROM document")));
    WriteBool(U("AutoDocumentCreateTumb"), true);
    WriteBool(U("AutoDocumentInsertData"), true);
  }
  QString file(const QString& name, const QByteArray& content) {
    test::WriteAll(dir.filePath(name), content);
    return dir.filePath(name);
  }
  QTemporaryDir dir;
};

TEST_F(DocumentScreensTest, FilesDroppedOnTheListAndOnFilsleppBecomeDocuments) {
  documents::ui::DocumentScreens screens(*dm);
  for (const char* key : {"DocumentList", "DocumentRecord", "DocumentNew", "DocumentImportSetup"})
    EXPECT_TRUE(shell::HasScreen(U(key))) << key;
  ASSERT_TRUE(shell::OpenScreen(U("DocumentList")));
  documents::ui::DocumentListForm* list = screens.list();
  test::ProcessEvents();
  EXPECT_EQ(list->filterChoice()->currentText(), U("Siste 10"));
  EXPECT_EQ(list->filterChoice()->count(), QuickFilters().size());
  EXPECT_EQ(list->countLabel()->text(), U("Antall: 0"));

  // Dropped on the list: the picture and a program file, each a row with its content.
  const QString picture = file(U("fasade.png"), Png(400, 300));
  const QString program = file(U("oppsett.exe"), "MZ");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(program)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(list->addFiles({picture, program}));
  test::ProcessEvents();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM document WHERE dataincluded=1")).toInt(), 2) << env.answers->messages().join(U("; ")).toStdString();
  EXPECT_EQ(list->countLabel()->text(), U("Antall: 2"));
  ASSERT_TRUE(list->dataset().locateWhere(U("document.document_name='fasade.png'")));
  test::ProcessEvents();
  ASSERT_FALSE(list->thumbnail()->pixmap().isNull());

  // A program file is saved, never started.
  ASSERT_TRUE(list->dataset().locateWhere(U("document.document_name='oppsett.exe'")));
  EXPECT_FALSE(list->openCurrent());
  ASSERT_EQ(env.answers->messages().size(), 1);
  EXPECT_TRUE(env.answers->messages()[0].contains(U("Programfiler startes ikke fra arkivet"))) << env.answers->messages()[0].toStdString();

  // "Bilder" lists the picture only.
  const int pictures = list->filterChoice()->findText(U("Bilder"));
  ASSERT_GE(pictures, 0);
  list->filterChoice()->setCurrentIndex(pictures);
  Q_EMIT list->filterChoice()->activated(pictures);
  EXPECT_EQ(list->dataset().rowCount(), 1);
  EXPECT_EQ(list->dataset().value(U("document_name")).toString(), U("fasade.png"));
  QTemporaryDir out;
  EXPECT_EQ(list->saveAll(out.path()), 1);
  EXPECT_EQ(test::ReadAll(out.filePath(U("fasade.png"))), test::ReadAll(picture));

  // "Nytt notat": a new row of the kind "Notat".
  ASSERT_TRUE(list->newNote());
  EXPECT_EQ(list->dataset().value(U("document_type")).toInt(), kNote);
  list->recordForm()->cancelRecord();
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM document")).toInt(), 2);

  // "FILSLEPP" while an order is open: linked to it and its company.
  const qint64 order = insert(U("orders"), {{"ordernumber", 7001}, {"companyid", 12}});
  App().doc.CurrentOrderId = static_cast<int>(order);
  ASSERT_TRUE(static_cast<bool>(shell::CurrentFileDropImport()));
  shell::CurrentFileDropImport()(file(U("bekreftelse.pdf"), "%PDF-1.4"));
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', orderid, companyid, category) FROM document WHERE "
                  "document_name='bekreftelse.pdf'"))
                .toString(),
            U("%1|12|AutoDokument").arg(order));

  // The order's "Dokumenter": its documents only, under its caption.
  ASSERT_TRUE(bedrivo::ui::ShowRelatedList(U("documents"), U("document.orderid=%1").arg(order), U("Dokument: 7001")));
  EXPECT_EQ(list->dataset().rowCount(), 1);
  EXPECT_EQ(list->headerBand()->captionLabel()->text(), U("Dokument: 7001"));
}

TEST_F(DocumentScreensTest, TheImportSettingsAreStoredAndStartTheTimer) {
  documents::ui::DocumentScreens screens(*dm);
  EXPECT_FALSE(screens.timer()->isActive());
  documents::ui::ImportSetupForm* setup = screens.setup();
  setup->load();
  setup->folderEdit()->setText(dir.path());
  setup->timerSlider()->setValue(0);
  EXPECT_EQ(setup->timerText()->text(), U("AV"));
  setup->timerSlider()->setValue(60);
  EXPECT_EQ(setup->timerText()->text(), U("1 minutt"));
  setup->timerSlider()->setValue(15);
  EXPECT_EQ(setup->timerText()->text(), U("15 sekund"));
  setup->insertDataBox()->setChecked(false);
  EXPECT_FALSE(setup->deleteFilesBox()->isEnabled());
  setup->store();
  const ImportSettings s = ReadImportSettings();
  EXPECT_EQ(s.folder, dir.path() + U("/"));
  EXPECT_EQ(s.timerSeconds, 15);
  EXPECT_FALSE(s.insertData);
  screens.startTimer();
  EXPECT_TRUE(screens.timer()->isActive());
  EXPECT_EQ(screens.timer()->interval(), 15000);

  // A folder that vanished: one message, and the timer stops.
  WriteString(U("AutoDocumentFolder"), dir.path() + U("/borte/"));
  screens.scanNow();
  EXPECT_FALSE(screens.timer()->isActive());
  EXPECT_EQ(env.answers->messages().size(), 1);
}

}  // namespace
