// bedrivo-cli mail: a document printed by the PDF printer and sent with its standard
// subject to its contact (or --to) over SMTP with the user's mail settings, and the
// settings' connection test.
#include "app/cli_common.h"
#include "comm/mail_sending.h"
#include "db/database_module.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "print/country_file.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "registers/sales/document_mail.h"

#include <memory>

namespace bedrivo::cli {
namespace {

// The same text is the usage error and the help given when the command is registered.
const char* kUsageText =
    "  mail order|invoice|offer|po NUMMER [--to ADRESSE] [--settings FIL]\n"
    "      skriver dokumentet til PDF-mappen og sender det på epost (SMTP, Epost oppsett)\n"
    "      til dokumentets kontakt eller ADRESSE\n"
    "  mail test [--settings FIL]\n"
    "      prøver tilkoblingen til utgående epost server (SMTP) med pålogging\n";

int usage() {
  Err(QStringLiteral("Bruk:\n") + QString::fromUtf8(kUsageText));
  return kUsage;
}

// Ties one command word to the document kind in the sales and print code, to the printout drawn,
// to the table whose read right is checked, and to the name used in messages.
struct MailKind {
  const char* word;
  sales::DocumentKind sales;
  print::DocumentKind kind;
  print::Printout printout;
  const char* table;
  const char* name;
};
// cmdMail searches these in order for the first matching word.
constexpr MailKind kMailKinds[] = {
    {"order", sales::DocumentKind::Order, print::DocumentKind::Order, print::Printout::Order, "orders", "ordre"},
    {"invoice", sales::DocumentKind::Invoice, print::DocumentKind::Invoice, print::Printout::Invoice, "invoice", "faktura"},
    {"offer", sales::DocumentKind::Offer, print::DocumentKind::Offer, print::Printout::Offer, "offer", "tilbud"},
    {"po", sales::DocumentKind::PurchaseOrder, print::DocumentKind::PurchaseOrder, print::Printout::PurchaseOrder, "po",
     "bestilling"},
};

// The settings' outgoing server answers, takes the login and leaves again.
int mailTest(const Args& a) {
  // Settings are opened before the login, which picks the user's own settings file.
  OpenCliSettings(a);
  // The mail settings are the staff user's own (the per-user settings file).
  {
    // The module lives only inside this block: the test needs the login's effect on the settings,
    // not the database.
    db::DatabaseModule dm;
    if (!StaffLogin(a, dm, false)) return kFailed;
  }
  const comm::MailSettings s = comm::ReadMailSettings();
  // The test always tries the SMTP server; other sending modes only add a note on stdout.
  if (s.smartSmtp || s.externalProgram)
    Out(QStringLiteral("Merk: sending er satt opp som ") +
        (s.smartSmtp ? QStringLiteral("«Smart sending»") : QStringLiteral("«Bruk epostprogram til sending»")) +
        QStringLiteral("; prøver serveren i «Utgående epost server (SMTP)»"));
  const comm::SmtpResult r = comm::TestMailServer(s);
  if (!r.ok) {
    Err(QStringLiteral("Kan ikke koble til: ") + s.serverName + QStringLiteral(": ") + r.error);
    return kFailed;
  }
  // Shows the server's last reply. QList::value gives an empty string if there were none.
  Out(QStringLiteral("Tilkoblet ") + s.serverName + QStringLiteral(": ") + r.replies.value(r.replies.size() - 1));
  return kOk;
}

int mailDocument(const Args& a, const MailKind& kind, const QString& number) {
  OpenCliSettings(a);
  db::DatabaseModule dm;
  // Reading the document needs rights on its own table and on items.
  if (!StaffLogin(a, dm, false) ||
      !Allowed({QString::fromLatin1(kind.table), QStringLiteral("items")}, QLatin1Char('R'), QStringLiteral("epost")))
    return kFailed;
  print::DatabaseDocumentSource source(dm.connection());
  // The country file is read from its register path and shared with the source for the printout.
  source.SetCountryFile(std::make_shared<print::CountryFile>(print::CountryFile::RegisterPath()));
  int id = 0;
  QString error;
  // A lookup error and a number that matches nothing are reported apart: false for the first, id 0
  // for the second.
  if (!source.FindDocumentId(kind.kind, number, &id, &error)) {
    Err(error);
    return kFailed;
  }
  if (id == 0) {
    Err(QStringLiteral("Finner ikke %1 ").arg(QString::fromUtf8(kind.name)) + number);
    return kFailed;
  }
  sales::DocumentMail mail;
  if (!sales::DocumentMailFor(dm.connection(), kind.sales, id, &mail, &error)) {
    Err(error);
    return kFailed;
  }
  // --to replaces the contact's address and is not added to it.
  const QString recipientText = a.has(QStringLiteral("--to")) ? a.value(QStringLiteral("--to")) : mail.recipient;
  comm::MailMessage message;
  // A blank address stops before anything is printed to PDF.
  if (recipientText.trimmed().isEmpty()) {
    Err(QStringLiteral("Kontakten på %1 %2 har ingen epostadresse; bruk --to ADRESSE").arg(QString::fromUtf8(kind.name), number));
    return kFailed;
  }
  // SplitRecipients may yield several addresses in message.to; a bad list stops here.
  if (!comm::SplitRecipients(recipientText, &message.to, &error)) {
    Err(error);
    return kFailed;
  }
  // The PDF printer's file, named as it names it, is the attachment.
  print::PreparedPrintout printout;
  if (!print::ReadScreenPrintout(source, kind.printout, id, &printout, &error)) {
    Err(error);
    return kFailed;
  }
  // Fonts are prepared at PDF resolution before the printout is drawn.
  print::PrepareFonts({print::Settings().ReadString(QStringLiteral("Skriver_Font")),
                       print::Settings().ReadString(QStringLiteral("Skriver_HeaderFont"))},
                      print::kPdfResolution);
  // The steps run in order: the printout is chosen, its orientation taken, the folder made, and
  // then the PDF is written. Its path becomes the attachment.
  print::UsePrintout(printout);
  print::TakePrintOrientation();
  if (!print::EnsurePdfFolder(print::PdfFolder(), &error) ||
      !print::PrintToPdfFolder(print::PdfFolder(), &message.attachment, &error)) {
    Err(error);
    return kFailed;
  }
  message.subject = mail.subject;
  // The settings are read again at send time and are the same store mailTest uses.
  const comm::MailSendOutcome out = comm::SendMail(comm::ReadMailSettings(), message);
  if (!out.ok) {
    // A failed send is written to the log as well as to stderr.
    WriteLog(QStringLiteral("FEIL: Epost: ") + mail.subject + QStringLiteral(": ") + out.error);
    Err(QStringLiteral("Sending mislyktes: ") + out.error);
    return kFailed;
  }
  // Success is logged and printed with the recipients and the PDF path.
  WriteLog(QStringLiteral("Epost: ") + mail.subject + QStringLiteral(" sendt til ") + message.to.join(QStringLiteral(", ")));
  Out(mail.subject + QStringLiteral(" sendt til ") + message.to.join(QStringLiteral(", ")) + QStringLiteral(" (") +
      message.attachment + QLatin1Char(')'));
  return kOk;
}

int cmdMail(const Args& a) {
  const QString what = a.positional.value(1);
  // test is accepted only with no further positional. "mail test X" matches no kind and gets the
  // usage.
  if (what == QLatin1String("test") && a.positional.size() == 2) return mailTest(a);
  // Every document needs both a kind word and a number.
  if (a.positional.size() != 3) return usage();
  for (const MailKind& k : kMailKinds)
    if (what == QLatin1String(k.word)) return mailDocument(a, k, a.positional.value(2));
  return usage();
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--to"), QStringLiteral("--settings")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("mail"), QString::fromUtf8(kUsageText), cmdMail, true});

}  // namespace bedrivo::cli
