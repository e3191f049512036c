// The document archive against the test database: files stored and written back
// binary-exact (a 20 MB file too), files too large for the server refused, pictures scaled
// and given thumbnails, PDF thumbnails through pdftoppm, the import folder (stable files
// only, no loss when storing fails, one row per file), the list's filters and search, and
// bedrivo-cli documents.
#include "crm/crm_db_fixture.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "registers/documents/document_files.h"
#include "registers/documents/document_import.h"
#include "registers/documents/document_register.h"
#include "registers/documents/thumbnails.h"
#include "support/program_run.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using namespace bedrivo;
using namespace bedrivo::documents;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Makes the same bytes for the same seed, so a failing comparison can be reproduced. Whole 4-byte
// words are copied first, then the size % 4 tail bytes one at a time. For 20 MiB + 7 the loop
// fills up to size - 3, and the last three bytes come from the tail loop.
QByteArray RandomBytes(qint64 size, quint32 seed) {
  QByteArray b(size, Qt::Uninitialized);
  QRandomGenerator g(seed);
  // The i + 4 <= size bound keeps every memcpy inside the buffer; below 4 bytes the loop does not
  // run at all.
  for (qint64 i = 0; i + 4 <= size; i += 4) {
    const quint32 v = g.generate();
    memcpy(b.data() + i, &v, 4);
  }
  // size - size % 4 is the first index the word loop left untouched.
  for (qint64 i = size - size % 4; i < size; ++i) b[i] = static_cast<char>(g.generate());
  return b;
}

// Paints dark cyan with a yellow top-left quarter and encodes it in the given format. With "JPG"
// the bytes are JPEG despite the function's name.
QByteArray PngOf(int width, int height, const char* format = "PNG") {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QPainter p(&image);
  p.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
  p.end();
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return out;
}

// One A4 page held in memory, with a black square at the top-left and text lower down. The
// thumbnail checks rely on that corner being black and the far corner being white.
QByteArray PdfOnePage() {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  QPainter p(&pdf);
  p.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
  p.drawText(QPoint(300, 3000), U("Kontrakt"));
  p.end();
  return out;
}

class Documents : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    // If the base SetUp hit a fatal assertion, sql may be unusable, so the table cleanup is
    // skipped.
    if (HasFatalFailure()) return;
    // Emptying the table makes each count start from zero, so rows() counts only what this test
    // stored.
    ASSERT_TRUE(sql->exec(U("DELETE FROM document")));
    ASSERT_TRUE(files.isValid());
  }
  QString file(const QString& name, const QByteArray& content) {
    const QString path = files.filePath(name);
    test::WriteAll(path, content);
    return path;
  }
  // Raw content column of one row, compared byte for byte with the source file.
  QByteArray stored(qint64 id) { return one(U("SELECT document_data FROM document WHERE id=?"), {id}).toByteArray(); }
  int rows() { return one(U("SELECT COUNT(*) FROM document")).toInt(); }

  QTemporaryDir files;
};

// ------------------------------------------------------------------------ kinds and names

TEST_F(Documents, KindAndMediaTypeComeFromTheLastExtension) {
  struct Case {
    const char* name;
    int type;
    const char* mime;
  };
  // Only the last extension decides and case is ignored. "faktura.pdf.exe" is a program file,
  // "bilde.JPeG" a picture, and "arkiv.tar.gz" or no extension gives a plain document with an
  // empty media type.
  const Case cases[] = {
      {"kontrakt.pdf", kMimeDocument, "application/pdf"}, {"brev.EML", kMimeDocument, "message/rfc822"},
      {"bilde.JPeG", kPicture, "image/jpeg"},             {"skann.tiff", kPicture, "image/tiff"},
      {"oppsett.exe", kProgramFile, "application/exe"},   {"skript.Js", kProgramFile, "application/js"},
      {"faktura.pdf.exe", kProgramFile, "application/exe"}, {"arkiv.tar.gz", kDocument, ""},
      {"uten-endelse", kDocument, ""},
  };
  for (const Case& c : cases) {
    const FileKind k = KindOfFile(U(c.name));
    EXPECT_EQ(k.type, c.type) << c.name;
    EXPECT_EQ(k.mime, U(c.mime)) << c.name;
  }
}

TEST_F(Documents, SubjectsAndFileNamesAreMadeSafe) {
  // The extension is dropped, the prefix is removed only at the start together with its
  // underscore, and the other underscores become spaces. "ABC_kontrakt_2013.pdf" with "ABC" gives
  // "kontrakt 2013".
  EXPECT_EQ(SubjectFromFileName(U("ABC_kontrakt_2013.pdf"), U("ABC")), U("kontrakt 2013"));
  // Outer spaces are trimmed and only ".dwg" goes; the dots in "a.rev.2" stay.
  EXPECT_EQ(SubjectFromFileName(U(" tegning_a.rev.2.dwg "), QString()), U("tegning a.rev.2"));
  EXPECT_EQ(SubjectFromFileName(U("X_ABC.pdf"), U("ABC")), U("X ABC"));  // the prefix only at the start

  // Only the last path component survives, for both slash kinds. A NUL becomes "_", names with
  // nothing usable ("..", empty, a trailing slash) fall back to "dokument", and Norwegian letters
  // are kept.
  const std::pair<QString, QString> names[] = {
      {U("../../etc/passwd"), U("passwd")}, {U("C:\\mapper\\brev.doc"), U("brev.doc")},
      {U("a") + QChar(0) + U("b.txt"), U("a_b.txt")}, {U(".."), U("dokument")},
      {U(""), U("dokument")}, {U("mappe/"), U("dokument")}, {U("Møte ÆØÅ.pdf"), U("Møte ÆØÅ.pdf")},
  };
  for (const auto& [in, out] : names) EXPECT_EQ(SafeFileName(in), out) << in.toStdString();

  // Split at the last slash: the folder keeps its slash, and the space in the name is kept as is.
  const AddressParts p = SplitAddress(U("http://web/docs/sub/fil navn.pdf"));
  EXPECT_EQ(p.folder, U("http://web/docs/sub/"));
  EXPECT_EQ(p.name, U("fil navn.pdf"));
}

// ----------------------------------------------------------------- storing and reading back

TEST_F(Documents, FilesAreStoredAndWrittenBackByteForByte) {
  // All 256 byte values, so any text conversion or truncation at NUL would show in the round trip.
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  // Empty, a single NUL, 768 bytes, and an odd size over 20 MiB. The odd size also runs
  // RandomBytes' tail loop.
  const std::pair<const char*, QByteArray> cases[] = {
      {"tom.txt", QByteArray()},
      {"null.bin", QByteArray(1, '\0')},
      {"alle-bytes.bin", all.repeated(3)},
      {"stor.bin", RandomBytes(20 * 1024 * 1024 + 7, 22)},
  };
  QTemporaryDir out;
  for (const auto& [name, content] : cases) {
    StoreOptions o;
    o.category = U("Test");
    StoredDocument d;
    QString why;
    ASSERT_TRUE(StoreFile(*sql, file(U(name), content), o, 0, &d, &why)) << name << ": " << why.toStdString();
    EXPECT_GT(d.id, 0);
    EXPECT_EQ(d.size, content.size()) << name;
    const QByteArray back = stored(d.id);
    EXPECT_EQ(back.size(), content.size()) << name;
    EXPECT_TRUE(back == content) << name;
    // The stored hash must be the lowercase hex SHA-256 of the original bytes, not of anything
    // converted.
    EXPECT_EQ(one(U("SELECT document_sha256 FROM document WHERE id=?"), {d.id}).toString(),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    // Several columns are joined with '|' so one comparison checks size, dataincluded=1, name,
    // category and user 7.
    EXPECT_EQ(one(U("SELECT CONCAT_WS('|', document_size, dataincluded, document_name, category, user) FROM document "
                    "WHERE id=?"),
                  {d.id})
                  .toString(),
              U("%1|1|%2|Test|7").arg(content.size()).arg(U(name)));

    QString written;
    // The file is written under its stored name inside the chosen folder, and its full path comes
    // back in written.
    ASSERT_TRUE(WriteDocumentFile(*sql, d.id, out.path(), &written, &why)) << why.toStdString();
    EXPECT_EQ(written, out.filePath(U(name)));
    EXPECT_TRUE(test::ReadAll(written) == content) << name;
    // No execute bit for owner, group or others, so written content cannot be started where it
    // lands.
    EXPECT_FALSE(QFileInfo(written).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
  }
}

TEST_F(Documents, SavingNeverOverwritesAndKeepsToTheFolder) {
  StoreOptions o;
  StoredDocument d;
  QString why;
  ASSERT_TRUE(StoreFile(*sql, file(U("rapport.pdf"), "ny"), o, 0, &d, &why)) << why.toStdString();
  // A name stored by another program that reaches out of the folder.
  ASSERT_TRUE(sql->execParams(U("UPDATE document SET document_name=? WHERE id=?"), {U("../../rapport.pdf"), d.id}));
  QTemporaryDir out;
  test::WriteAll(out.filePath(U("rapport.pdf")), "gammel");
  QStringList written;
  // Writing twice, with rapport.pdf already there, must add " (1)" and then " (2)"; the older file
  // and the first copy are never replaced.
  for (int i = 0; i < 2; ++i) {
    QString w;
    ASSERT_TRUE(WriteDocumentFile(*sql, d.id, out.path(), &w, &why)) << why.toStdString();
    written << QFileInfo(w).fileName();
    // Every copy lands in the chosen folder itself, not two levels up.
    EXPECT_EQ(QFileInfo(w).absolutePath(), QDir(out.path()).absolutePath());
  }
  EXPECT_EQ(written, (QStringList{U("rapport (1).pdf"), U("rapport (2).pdf")}));
  EXPECT_EQ(test::ReadAll(out.filePath(U("rapport.pdf"))), QByteArray("gammel"));
  // An unknown id fails with a message, and a null pointer for the written path is accepted.
  EXPECT_FALSE(WriteDocumentFile(*sql, 999999, out.path(), nullptr, &why));
  EXPECT_EQ(why, U("Finner ingen dokument med ID 999999"));
}

TEST_F(Documents, AFileLargerThanTheServerTakesIsRefusedAndNothingWritten) {
  QString why;
  // Read from the server, so the test follows whatever limit it runs with.
  const qint64 limit = MaxStorableBytes(*sql, &why);
  ASSERT_GT(limit, 0) << why.toStdString();
  // A sparse file: as large as it says, without using the disk.
  const QString path = files.filePath(U("for-stor.iso"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize makes a file of limit + 1 bytes, exactly one byte over the limit.
    ASSERT_TRUE(f.resize(limit + 1));
  }
  StoreOptions o;
  // Refused before any insert: the count of zero below shows that no partial row is left behind.
  EXPECT_FALSE(StoreFile(*sql, path, o, 0, nullptr, &why));
  EXPECT_TRUE(why.startsWith(path + U(" er for stor til å lagres i databasen ("))) << why.toStdString();
  EXPECT_EQ(rows(), 0);
}

TEST_F(Documents, WidePicturesAreStoredScaledWithAThumbnail) {
  StoreOptions o;
  // With width 300 and a 900x600 source the scale is 1/3, giving 300x200. A 100-wide thumbnail
  // gets 600 * 100 / 900 = 66.7 rows, which rounds to 67.
  o.pictureWidth = 300;
  o.makeThumbnail = true;
  o.thumbnailWidth = 100;
  // The surrounding spaces are expected to be trimmed to "Fasade" in the row.
  o.subject = U("  Fasade  ");
  StoredDocument d;
  QString why;
  ASSERT_TRUE(StoreFile(*sql, file(U("fasade.png"), PngOf(900, 600)), o, 0, &d, &why)) << why.toStdString();
  EXPECT_TRUE(d.scaled);
  const QImage picture = QImage::fromData(stored(d.id));
  EXPECT_EQ(picture.size(), QSize(300, 200));
  // document_size records the scaled bytes actually stored, not the original file's size.
  EXPECT_EQ(one(U("SELECT document_size FROM document WHERE id=?"), {d.id}).toLongLong(), stored(d.id).size());
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', subject, document_type, document_mime) FROM document WHERE id=?"), {d.id})
                .toString(),
            U("Fasade|3|image/png"));
  const QImage thumb = QImage::fromData(one(U("SELECT document_tumb_data FROM document WHERE id=?"), {d.id}).toByteArray());
  EXPECT_EQ(thumb.size(), QSize(100, 67));

  // A narrow one is kept as it came.
  const QByteArray small = PngOf(80, 40, "JPG");
  ASSERT_TRUE(StoreFile(*sql, file(U("ikon.jpg"), small), o, 0, &d, &why)) << why.toStdString();
  EXPECT_FALSE(d.scaled);
  EXPECT_TRUE(stored(d.id) == small);
  // The thumbnail keeps width 80 instead of growing to 100, so small pictures are not enlarged.
  EXPECT_EQ(QImage::fromData(one(U("SELECT document_tumb_data FROM document WHERE id=?"), {d.id}).toByteArray()).width(),
            80);
}

TEST_F(Documents, ThumbnailsOfPdfsAndOfWhatIsNoPicture) {
  QString why;
  // First page at width 120. A4 is 297/210 ≈ 1.414 tall per unit of width, so 120 * 1.414 ≈ 169.7,
  // allowed within 2 of 170.
  const QByteArray png = MakeThumbnail(PdfOnePage(), U("kontrakt.pdf"), 120, &why);
  ASSERT_FALSE(png.isEmpty()) << why.toStdString();
  const QImage page = QImage::fromData(png, "PNG");
  EXPECT_EQ(page.width(), 120);
  EXPECT_NEAR(page.height(), 170, 2);  // A4 upright
  // The black square drawn at the page's top-left shows in the thumbnail's corner, and the
  // bottom-right corner stays white.
  EXPECT_EQ(QColor(page.pixel(2, 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(page.pixel(119, 169)).lightness(), 255);

  // A file that only starts like a PDF fails through pdftoppm, and its reason is passed on in why.
  EXPECT_TRUE(MakeThumbnail("%PDF-1.4 ikke egentlig", U("brukket.pdf"), 120, &why).isEmpty());
  EXPECT_TRUE(why.startsWith(U("pdftoppm kunne ikke lese PDF-filen"))) << why.toStdString();
  // The name says picture, but content that cannot be decoded gives an empty result and a reason
  // naming the file.
  EXPECT_TRUE(MakeThumbnail("tekst", U("notat.png"), 120, &why).isEmpty());
  EXPECT_EQ(why, U("notat.png kan ikke leses som bilde"));
  // Decided by extension alone, ignoring case.
  EXPECT_TRUE(CanMakeThumbnail(U("A.PDF")));
  EXPECT_FALSE(CanMakeThumbnail(U("brev.doc")));

  // A PDF stored with thumbnails on keeps its own content and gets the first page's picture.
  StoreOptions o;
  o.makeThumbnail = true;
  StoredDocument d;
  const QByteArray pdf = PdfOnePage();
  ASSERT_TRUE(StoreFile(*sql, file(U("kontrakt.pdf"), pdf), o, 0, &d, &why)) << why.toStdString();
  EXPECT_TRUE(stored(d.id) == pdf);
  // With no thumbnail width set, a 200-wide page picture is stored while the PDF bytes stay
  // unchanged.
  EXPECT_EQ(QImage::fromData(one(U("SELECT document_tumb_data FROM document WHERE id=?"), {d.id}).toByteArray()).width(),
            200);
  EXPECT_EQ(one(U("SELECT document_type FROM document WHERE id=?"), {d.id}).toInt(), kMimeDocument);
}

// --------------------------------------------------------------------------- the import

class Import : public Documents {
 protected:
  void SetUp() override {
    Documents::SetUp();
    if (HasFatalFailure()) return;
    // The folder ends in "/"; the settings test expects stored folders to carry that slash as
    // well.
    folder = files.path() + U("/inn/");
    QDir().mkpath(folder);
    s.folder = folder;
    s.insertData = true;
  }
  // A file is imported only after a scan that finds it the same as on the one before, so two scans
  // settle fresh files. The second scan's report is returned.
  ImportScanner::Report twice() {
    scanner.scan(*sql, s);
    return scanner.scan(*sql, s);
  }
  // Content and a modification time of its own (the same size may come within one second).
  void rewrite(const QString& path, const QByteArray& content, int secondsAhead) {
    test::WriteAll(path, content);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime));
  }
  QString put(const QString& name, const QByteArray& content) {
    test::WriteAll(folder + name, content);
    return folder + name;
  }
  QStringList column(const QString& query) { return CrmDbTest::column(query); }

  QString folder;
  ImportSettings s;
  ImportScanner scanner;
};

// First scan: a.pdf and Tilbud/t1.txt wait (2), while Thumbs.db and the tumbnails folder are not
// counted at all. Second scan: those two are imported and the new skrives.bin waits. After it
// grows it waits again, and once stable it is imported as "123".
TEST_F(Import, OnlyFilesThatStoppedChangingAreImportedOnce) {
  put(U("a.pdf"), "aaaa");
  put(U("Thumbs.db"), "x");
  put(U("tumbnails/a.png"), PngOf(10, 10));
  put(U("Tilbud/t1.txt"), "tilbud");
  ImportScanner::Report r = scanner.scan(*sql, s);
  EXPECT_EQ(r.imported, 0);
  EXPECT_EQ(r.waiting, 2);
  EXPECT_EQ(rows(), 0);

  // Still being written: it grows between the scans and waits.
  put(U("skrives.bin"), "1");
  r = scanner.scan(*sql, s);
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(r.waiting, 1);
  QFile grow(folder + U("skrives.bin"));
  ASSERT_TRUE(grow.open(QIODevice::Append));
  grow.write("23");
  grow.close();
  r = scanner.scan(*sql, s);
  EXPECT_EQ(r.imported, 0);
  EXPECT_EQ(r.unchanged, 2);
  EXPECT_EQ(r.waiting, 1);
  r = scanner.scan(*sql, s);
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(r.unchanged, 2);
  // A top-level file gets category "AutoDokument", a subfolder's name becomes the category, and
  // the subject is the name without its extension.
  EXPECT_EQ(column(U("SELECT CONCAT_WS('|', document_name, category, subject, dataincluded) FROM document ORDER BY document_name")),
            (QStringList{U("a.pdf|AutoDokument|a|1"), U("skrives.bin|AutoDokument|skrives|1"), U("t1.txt|Tilbud|t1|1")}));
  EXPECT_TRUE(stored(one(U("SELECT id FROM document WHERE document_name='skrives.bin'")).toLongLong()) == "123");
  EXPECT_EQ(rows(), 3);  // Thumbs.db and the thumbnails folder never
}

TEST_F(Import, AChangedFileUpdatesItsRowAndASecondCategoryIsAnotherDocument) {
  // The prefix is added to the stored name, and the subject is built without it.
  s.prefix = U("ABC_");
  const QString path = put(U("kontrakt_2013.pdf"), "v1");
  twice();
  ASSERT_EQ(rows(), 1);
  const qint64 id = one(U("SELECT id FROM document")).toLongLong();
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', document_name, subject) FROM document")).toString(),
            U("ABC_kontrakt_2013.pdf|kontrakt 2013"));

  // New content and a new date: the same row gets it.
  rewrite(path, "versjon 2", 60);
  ImportScanner::Report r = twice();
  // The same id gets the new bytes, and document_size follows: "versjon 2" is 9 bytes.
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(rows(), 1);
  EXPECT_TRUE(stored(id) == "versjon 2");
  EXPECT_EQ(one(U("SELECT document_size FROM document")).toInt(), 9);

  // Declined overwrite keeps the stored content.
  s.confirmOverwrite = true;
  env.answers->answer(false);
  rewrite(path, "versjon 3", 120);
  r = twice();
  EXPECT_EQ(r.declined, 1);
  EXPECT_EQ(env.answers->questions(), QStringList{path + U(" finnes, vil du overskrive?")});
  EXPECT_TRUE(stored(id) == "versjon 2");

  // The same name under another category is another document.
  s.confirmOverwrite = false;
  // Same file name, different subfolder, therefore a different category: a second row rather than
  // an update.
  put(U("Tegninger/kontrakt_2013.pdf"), "tegning");
  r = twice();
  EXPECT_EQ(rows(), 2);
}

TEST_F(Import, FilesAreDeletedOnlyAfterTheyWereStoredAndNeverOnFailure) {
  // The file that is stored is deleted; the one over the limit fails, keeps its full size and
  // stays in the folder.
  s.deleteFiles = true;
  const QString good = put(U("god.txt"), "innhold");
  QString why;
  const qint64 limit = MaxStorableBytes(*sql, &why);
  const QString big = folder + U("for-stor.bin");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(limit + 1));
  }
  ImportScanner::Report r = twice();
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(r.failures.size(), 1);
  // Each failure reads "FEIL: <path>: <reason>", and the reason repeats the path from StoreFile's
  // message.
  EXPECT_TRUE(r.failures[0].startsWith(U("FEIL: ") + big + U(": ") + big + U(" er for stor"))) << r.failures[0].toStdString();
  EXPECT_FALSE(QFile::exists(good));
  EXPECT_TRUE(QFile::exists(big));
  EXPECT_EQ(QFileInfo(big).size(), limit + 1);
  EXPECT_EQ(rows(), 1);
  bool logged = false;
  // The same failure also goes to the log, with the "FEIL: DOCIMPORT: " prefix.
  for (const QString& line : LogLines()) logged = logged || line.contains(U("FEIL: DOCIMPORT: ") + big);
  EXPECT_TRUE(logged);
  // Nothing of ours is left in the temporary folder.
  EXPECT_TRUE(QDir(ProgramTempFolder()).entryList({U("import-*")}, QDir::Files).isEmpty());
}

TEST_F(Import, AMissingFolderStopsTheServiceAndTheLimitStopsTheWalk) {
  s.folder = files.path() + U("/finnes-ikke/");
  // A missing folder is a setup error: a message for the user, and a log line naming the timer and
  // the folder.
  ImportScanner::Report r = scanner.scan(*sql, s);
  EXPECT_TRUE(r.setupError);
  EXPECT_EQ(r.message, U("Oppsett for Autodokument er feil, tjenesten blir stoppet."));
  EXPECT_TRUE(LastLogLine().endsWith(U("AutodocumentTimer stoppet, finner ikke mappen: ") + s.folder))
      << LastLogLine().toStdString();

  s.folder = folder;
  // With a cap of 2 and three files, only 1.txt and 2.txt are imported and 3.txt is left.
  s.maxFiles = 2;
  for (const char* n : {"1.txt", "2.txt", "3.txt"}) put(U(n), n);
  r = twice();
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(column(U("SELECT document_name FROM document ORDER BY document_name")),
            (QStringList{U("1.txt"), U("2.txt")}));
}

TEST_F(Import, WebFolderFilesKeepTheirAddressAndNoContent) {
  // Files under DOC_LOCAL are recorded at the matching DOC_URL address, with the subfolder
  // appended.
  WriteString(U("DOC_LOCAL"), folder);
  WriteString(U("DOC_URL"), U("http://web.example/docs/"));
  // Without content the row has dataincluded 0 and a NULL data column, shown as "ingen" by the
  // IFNULL.
  s.insertData = false;
  put(U("Prosjekt/plan.pdf"), "plan");
  twice();
  EXPECT_EQ(column(U("SELECT CONCAT_WS('|', document_path, document_name, dataincluded, category, "
                     "IFNULL(document_data,'ingen')) FROM document")),
            QStringList{U("http://web.example/docs/Prosjekt/|plan.pdf|0|Prosjekt|ingen")});
  // Looked at again: the same row.
  ImportScanner::Report r = scanner.scan(*sql, s);
  EXPECT_EQ(r.unchanged, 1);
  EXPECT_EQ(rows(), 1);
}

TEST_F(Import, DroppedFilesLinkToTheOpenRecords) {
  const qint64 order = insert(U("orders"), {{"ordernumber", 10}, {"projectid", 3}, {"companyid", 12},
                                            {"persons", U("OL, KN")}});
  // The order's own company 12 wins over the open company 4, while the product comes from the
  // context because the order has none.
  App().doc.CurrentCompanyId = 4;  // the order's own company goes first
  App().doc.CurrentProductId = 9;
  App().doc.CurrentOrderId = static_cast<int>(order);
  const DocumentLinks links = OpenRecordLinks(*sql, 0);
  const ImportResult r = ImportFile(*sql, s, put(U("slipp.txt"), "x"), s.importCategory(), &links);
  ASSERT_EQ(r.outcome, ImportOutcome::Imported) << r.message.toStdString();
  // Project, company and persons are taken from the order row, and with no offer open offerid
  // stays NULL.
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', orderid, projectid, companyid, productid, persons, IFNULL(offerid, '-')) "
                  "FROM document WHERE id=?"),
                {r.id})
                .toString(),
            U("%1|3|12|9|OL, KN|-").arg(order));
  // Nothing open: no links.
  App().ClearDocumentContext();
  // Once the context is cleared, no link is set at all.
  EXPECT_FALSE(OpenRecordLinks(*sql, 0).any());

  const std::pair<const char*, const char*> addresses[] = {
      {"www.example.no/a", "http://www.example.no/a"}, {"https://x.no", "https://x.no"}, {" ", ""}};
  for (const auto& [in, out] : addresses) EXPECT_EQ(LinkAddress(U(in)), U(out)) << in;
}

// ---------------------------------------------------------------------- filters and search

TEST_F(Documents, QuickFiltersAndSearchSelectTheRightRows) {
  // Inserts a row with a subject and a type, owned by user 7 unless more names another user.
  const auto doc = [&](const char* subject, int type, QVariantMap more = {}) {
    more.insert(U("subject"), U(subject));
    more.insert(U("document_type"), type);
    if (!more.contains(U("user"))) more.insert(U("user"), 7);
    return insert(U("document"), more);
  };
  // Rows owned by user 8 differ only in group rights, public rights and the persons list. "Delt
  // med OL" is expected under "Alle" but "Delt med OLA" is not, so persons entries match whole.
  doc("Egen lenke", kLink);
  doc("Notat", kNote, {{U("dataincluded"), 0}});
  doc("Bilde", kPicture, {{U("rwx_all"), 5}});
  doc("O'Briens brev", kMimeDocument, {{U("document_mime"), U("message/rfc822")}});
  doc("Andres bilde", kPicture, {{U("user"), 8}, {U("usergroup"), 1}, {U("rwx_group"), 7}, {U("rwx_all"), 0}});
  doc("Delt med OL", kDocument, {{U("user"), 8}, {U("usergroup"), 1}, {U("rwx_all"), 0}, {U("persons"), U("KN, OL")}});
  doc("Delt med OLA", kDocument, {{U("user"), 8}, {U("usergroup"), 1}, {U("rwx_all"), 0}, {U("persons"), U("OLA")}});

  // Reads subjects from the query the filter reopened; sorting makes the filter's row order
  // irrelevant.
  const auto subjects = [&] {
    QStringList out;
    db::Dataset& q = dm->DocumentQuery();
    EXPECT_TRUE(q.isOpen()) << q.lastError().toStdString();
    for (int i = 0; i < q.rowCount(); ++i) out << q.valueAt(i, U("subject")).toString();
    out.sort();
    return out;
  };
  // Looks up a filter's index by its text. A missing text records a failure and falls back to 0,
  // so the loop keeps going.
  const auto choice = [](const char* text) {
    for (int i = 0; i < QuickFilters().size(); ++i)
      if (QuickFilters()[i].choice == U(text)) return i;
    ADD_FAILURE() << text;
    return 0;
  };
  const std::pair<const char*, QStringList> cases[] = {
      {"Alle", {U("Bilde"), U("Delt med OL"), U("Egen lenke"), U("Notat"), U("O'Briens brev")}},
      {"Linker", {U("Egen lenke")}},
      {"Notater", {U("Notat")}},
      {"Bilder", {U("Bilde")}},
      {"Publiserte", {U("Bilde")}},
      {"Epost", {U("O'Briens brev")}},
      {"Dokument", {U("Delt med OL"), U("O'Briens brev")}},
      {"Mine dokument", {U("Bilde"), U("Egen lenke"), U("Notat"), U("O'Briens brev")}},
  };
  for (const auto& [text, want] : cases) {
    ASSERT_TRUE(ApplyQuickFilter(*dm, choice(text))) << text;
    EXPECT_EQ(subjects(), want) << text;
  }
  // The "Siste 10" choice orders by updated, newest first, and keeps at most 10 rows.
  ASSERT_TRUE(ApplyQuickFilter(*dm, LastTenChoice()));
  EXPECT_TRUE(dm->DocumentQuery().sql().endsWith(U("ORDER BY updated DESC LIMIT 10")));

  // Search: typed text never breaks out of its quotes.
  ASSERT_TRUE(SearchDocuments(*dm, U("o'brien")));
  EXPECT_EQ(subjects(), QStringList{U("O'Briens brev")});
  EXPECT_EQ(ReadString(U("DocumentSearchStr")), U("o'brien"));
  // Text shaped to close the quotes matches nothing instead of widening the condition.
  ASSERT_TRUE(SearchDocuments(*dm, U("') OR 1=1 OR ('")));
  EXPECT_TRUE(subjects().isEmpty());
  // With a minimum of 3 characters, "ab" yields no condition at all.
  WriteInteger(U("DocumentFilterChars"), 3);
  EXPECT_EQ(DocumentSearchCondition(U("ab")), QString());
  WriteBool(U("DocumentSearchWords"), true);
  // Word search switches to a full-text MATCH over four columns, with the quote backslash-escaped.
  EXPECT_EQ(DocumentSearchCondition(U("O'Brien")),
            U("MATCH (category,subject,document_path,document_name) AGAINST ('O\\'Brien')"));

  // A user without initials sees no rows merely for an empty persons list.
  App().user.CurrentUserInitials.clear();
  App().user.CurrentUserId = 99;
  ASSERT_TRUE(ApplyQuickFilter(*dm, choice("Alle")));
  EXPECT_EQ(subjects(), QStringList{U("Bilde")});
}

// ------------------------------------------------------------------------ the command line

TEST_F(Documents, TheCommandLineAddsGetsAndImports) {
  // Two accounts: "arkiv" may write documents and read orders, while "leser" may only read
  // documents.
  const QString staff = test::CreateStaffAccount(*sql, db_->name(), U("arkiv"), U("document=RW;\r\norders=R;\r\n"));
  const QString reader = test::CreateStaffAccount(*sql, db_->name(), U("leser"), U("document=R;\r\n"));
  // Appends the connection and login arguments, then runs the built CLI with its own working
  // folder.
  const auto cli = [&](QStringList args, const QString& user) {
    args << U("--socket") << test::TestServerSocket() << U("--database") << db_->name() << U("--user") << user
         << U("--password") << U(test::kStaffPassword);
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, env.path(U("cli")));
  };
  const qint64 order = insert(U("orders"), {{"ordernumber", 4711}, {"companyid", 12}});
  const QByteArray content = RandomBytes(300000, 5);
  const QString path = file(U("tilbud_mars.pdf"), content);

  // --order takes the order number 4711, not the row id. The row gets the order's id and its
  // company 12, and the subject "tilbud mars" comes from the name.
  test::ProgramRun r = cli({U("documents"), U("add"), path, U("--order"), U("4711"), U("--category"), U("Salg")}, staff);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  const qint64 id = one(U("SELECT MAX(id) FROM document")).toLongLong();
  EXPECT_EQ(r.out, U("Dokument %1 lagret: tilbud_mars.pdf (300000 byte)").arg(id));
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', orderid, companyid, category, subject) FROM document WHERE id=?"), {id})
                .toString(),
            U("%1|12|Salg|tilbud mars").arg(order));

  QTemporaryDir out;
  // Reading needs only the read right; the program prints the path it wrote.
  r = cli({U("documents"), U("get"), QString::number(id), U("--out"), out.path()}, reader);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, out.filePath(U("tilbud_mars.pdf")));
  EXPECT_TRUE(test::ReadAll(out.filePath(U("tilbud_mars.pdf"))) == content);

  // Refused: no write right, an unknown order, a missing file.
  r = cli({U("documents"), U("add"), path}, reader);
  EXPECT_NE(r.exit, 0);
  r = cli({U("documents"), U("add"), path, U("--order"), U("999")}, staff);
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(r.err, U("Finner ingen ordre med nummer 999"));
  r = cli({U("documents"), U("add"), files.filePath(U("borte.pdf"))}, staff);
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(rows(), 1);

  // One pass of the automatic import over the folder given.
  const QString in = files.path() + U("/inn/");
  test::WriteAll(in + U("skannet.png"), PngOf(40, 30));
  // --settle 0 imports in a single pass without waiting, then prints one summary line of counts.
  r = cli({U("documents"), U("import-folder"), U("--folder"), in, U("--settle"), U("0")}, staff);
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, U("Importert: 1, oppdatert: 0, uendret: 0, venter: 0, feil: 0"));
  EXPECT_EQ(one(U("SELECT CONCAT_WS('|', document_type, category) FROM document WHERE document_name='skannet.png'"))
                .toString(),
            U("3|AutoDokument"));
}

}  // namespace
