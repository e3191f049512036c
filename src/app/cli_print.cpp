// bedrivo-cli print: order confirmations, invoices, offers and purchase orders in batch, to
// the PDF printer (files named as it names them: O<n>.PDF, F<n>.PDF, T<n>.PDF, B<n>.PDF)
// and/or to a printer of the system.
#include "app/cli_common.h"
#include "app/cli_print_reports.h"
#include "db/database_module.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "foundation/startup.h"
#include "print/country_file.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_job.h"
#include "print/print_settings.h"
// print list|labels
#include "app/cli_print_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace bedrivo::cli {
namespace {

const char* kUsageText =
    "  print order|invoice|offer|po NUMMER... (--pdf MAPPE | --printer NAVN) [--settings FIL]\n"
    "      ordrebekreftelser og fakturaer som PDF (MAPPE/O<nr>.PDF, MAPPE/F<nr>.PDF)\n"
    "      og/eller til en skriver; firmaopplysningene fra kvistel.ini (eller FIL)\n"
    "  print timesheet [--initials INIT] --month ÅÅÅÅ-MM --pdf MAPPE\n"
    "      timelisten for en måned (MAPPE/Timeliste (INIT).PDF)\n"
    "  print deviation ID --pdf MAPPE    avviksrapporten (MAPPE/D<id>.PDF)\n"
    "  print project NUMMER --pdf MAPPE  prosjektutskriften (MAPPE/Prosjekt <nr>.PDF)\n"
    "  print todo [--initials INIT] --pdf MAPPE\n"
    "      oppgavelisten for kvitteringsskriveren (MAPPE/Oppgaveliste for INIT.PDF)\n"
    "  print note ID [--letter [--greeting]] --pdf MAPPE\n"
    "      et notat fra dokumentarkivet, som notat eller brev (MAPPE/<emne>.PDF)\n";

int usage() {
  Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kUsageText));
  return kUsage;
}

// A printer of the system by its CUPS name: the printout goes there as the PDF the PDF
// printer wrote, through the spooler's own client. (The desktop program prints through
// Qt's printer support; the batch tool stays free of widget libraries.)
bool sendToPrinter(const QString& printer, const QString& title, const QString& file, QString* error) {
  QProcess lp;
  lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, QStringLiteral("--"), file});
  if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    *error = QStringLiteral("Kan ikke skrive ut på ") + printer + QStringLiteral(": ") +
             (lp.error() == QProcess::FailedToStart ? QStringLiteral("lp (cups-client) mangler")
                                                     : QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    return false;
  }
  return true;
}

void openSettings(const Args& a) {
  const QString file = a.has(QStringLiteral("--settings")) ? QFileInfo(a.value(QStringLiteral("--settings"))).absoluteFilePath()
                                                            : DecideMainSettingsFile(QDir::currentPath());
  // Without the stamp OpenSettingsFile puts into the file (it looks up the host, its
  // domain and its network addresses): the batch does not write its settings back. (The
  // import folder is registered in the file on its first use, as everywhere.)
  Settings().MainFile().Load(file);
  Settings().SetMainFilePath(file);
  Settings().SetSettingsFolder(QFileInfo(file).absolutePath());
  Settings().ResetSection();
}

// The documents the command prints: the word on the command line, what is read and
// printed, the table whose read right the screen needs and the name in messages.
struct PrintKind {
  const char* word;
  print::DocumentKind kind;
  print::Printout printout;
  const char* table;
  const char* name;
};
constexpr PrintKind kPrintKinds[] = {
    {"order", print::DocumentKind::Order, print::Printout::Order, "orders", "ordre"},
    {"invoice", print::DocumentKind::Invoice, print::Printout::Invoice, "invoice", "faktura"},
    {"offer", print::DocumentKind::Offer, print::Printout::Offer, "offer", "tilbud"},
    {"po", print::DocumentKind::PurchaseOrder, print::Printout::PurchaseOrder, "po", "bestilling"},
};

// One document as the reading thread hands it over, in the order the numbers were given.
struct FetchedDocument {
  enum Kind { Ready, Skipped, Failed, End } kind = End;
  print::PreparedPrintout printout;
  QString error;  // shown by the printing thread, so that messages keep the documents' order
};

// Connects and reads the documents on a thread of its own while the calling thread
// loads the fonts and prints: the batch's reading and drawing share the two cores. A
// few documents are read ahead at most.
class DocumentReader {
 public:
  DocumentReader(const db::ConnectionParams& connection, const PrintKind& what, const QStringList& numbers,
                 std::shared_ptr<const print::CountryFile> countries)
      : countries_(std::move(countries)),
        thread_([this, connection, &what, numbers] { run(connection, what, numbers); }) {}
  ~DocumentReader() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // The next document; End after the last one or after a failure that stops the batch.
  FetchedDocument Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !queue_.empty(); });
    FetchedDocument d = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();
    return d;
  }

 private:
  static constexpr std::size_t kReadAhead = 4;

  // False when the batch was given up.
  bool push(FetchedDocument d) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || queue_.size() < kReadAhead; });
    if (stop_) return false;
    queue_.push_back(std::move(d));
    changed_.notify_all();
    return true;
  }

  void run(const db::ConnectionParams& connection, const PrintKind& what, const QStringList& numbers) {
    readAll(connection, what, numbers);
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(FetchedDocument());  // End, even past the read-ahead limit
    changed_.notify_all();
  }

  // As the staff user who logged in, on the session parameters that login used.
  void readAll(const db::ConnectionParams& connection, const PrintKind& what, const QStringList& numbers) {
    db::Connection c;
    if (!c.open(connection)) {
      push({FetchedDocument::Failed, {}, QStringLiteral("Kan ikke koble til databaseserveren: ") + c.lastError()});
      return;
    }
    const print::DocumentKind kind = what.kind;
    const print::Printout printout = what.printout;
    print::DatabaseDocumentSource source(c);
    source.SetCountryFile(countries_);
    for (const QString& number : numbers) {
      FetchedDocument d;
      int id = 0;
      if (!source.FindDocumentId(kind, number, &id, &d.error)) {
        d.kind = FetchedDocument::Failed;  // the database failed: no point in the next ones
        push(std::move(d));
        return;
      }
      if (id == 0) {
        d.kind = FetchedDocument::Skipped;
        d.error = QStringLiteral("Finner ikke %1 ").arg(QString::fromUtf8(what.name)) + number;
      } else {
        d.kind = print::ReadScreenPrintout(source, printout, id, &d.printout, &d.error) ? FetchedDocument::Ready
                                                                                        : FetchedDocument::Skipped;
      }
      if (!push(std::move(d))) return;
    }
  }

  const std::shared_ptr<const print::CountryFile> countries_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FetchedDocument> queue_;
  bool stop_ = false;
  std::thread thread_;  // last: starts when everything above exists
};

int printDocuments(const Args& a) {
  const QString what = a.positional.value(1);
  if (what == QLatin1String("list") || what == QLatin1String("labels")) return PrintListCommand(a);
  const QStringList numbers = a.positional.mid(2);
  const QString folder = a.value(QStringLiteral("--pdf"));
  const QString printerName = a.value(QStringLiteral("--printer"));
  const PrintKind* kind = nullptr;
  for (const PrintKind& k : kPrintKinds)
    if (what == QLatin1String(k.word)) kind = &k;
  if (!kind || numbers.isEmpty() || (folder.isEmpty() && !a.has(QStringLiteral("--printer")))) return usage();
  const bool toPrinter = a.has(QStringLiteral("--printer"));
  if (toPrinter && printerName.isEmpty()) return usage();

  openSettings(a);
  db::ConnectionParams session;
  {
    // The staff login and the read rights of the document's screen, before anything is read.
    db::DatabaseModule dm;
    if (!StaffLogin(a, dm, false) ||
        !Allowed({QString::fromLatin1(kind->table), QStringLiteral("items")},
                 QLatin1Char('R'), QStringLiteral("utskrift")))
      return kFailed;
    session = dm.connection().params();
  }
  // The settings belong to this thread: the country file's place is looked up here.
  DocumentReader reader(session, *kind, numbers,
                        std::make_shared<print::CountryFile>(print::CountryFile::RegisterPath()));
  print::PrepareFonts({print::Settings().ReadString(QStringLiteral("Skriver_Font")),
                       print::Settings().ReadString(QStringLiteral("Skriver_HeaderFont"))},
                      print::kPdfResolution);

  std::optional<QTemporaryDir> spool;  // the PDFs for the printer when no --pdf folder is given
  if (folder.isEmpty()) spool.emplace();
  int failures = 0;
  for (FetchedDocument d = reader.Next(); d.kind != FetchedDocument::End; d = reader.Next()) {
    if (!d.error.isEmpty()) Err(d.error);
    if (d.kind == FetchedDocument::Failed) return kFailed;
    if (d.kind == FetchedDocument::Skipped) {
      ++failures;
      continue;
    }
    print::UsePrintout(d.printout);
    print::TakePrintOrientation();
    QString path, error;
    if (!print::PrintToPdfFolder(spool ? spool->path() : folder, &path, &error)) {
      Err(error);
      ++failures;
      continue;
    }
    if (!folder.isEmpty()) Out(path);
    if (toPrinter && !sendToPrinter(printerName, print::Engine().PrintTitle, path, &error)) {
      Err(error);
      ++failures;
    }
  }
  return failures == 0 ? kOk : kFailed;
}

int cmdPrint(const Args& a) {
  const int code = IsRecordReport(a.positional.value(1)) ? PrintRecordReport(a) : printDocuments(a);
  // Every file is written and closed, the reading thread has ended and closed its
  // connection. What is left is tearing down the GUI application, the font caches and
  // some sixty libraries, a few milliseconds of every call: skip it.
  SaveLogAtExit();
  std::fflush(nullptr);
  std::_Exit(code);
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--pdf"), QStringLiteral("--printer"), QStringLiteral("--settings")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("print"), QString::fromUtf8(kUsageText) + PrintListUsage(), cmdPrint, true});

}  // namespace bedrivo::cli
