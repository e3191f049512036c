/*
 * Holds the main window's register buttons and tool items as two static lists built on first use.
 * Each item carries its caption, object name, rights rule, screen key and hint. FindMainButton
 * looks an item up by object name across both lists. ButtonAllowed decides visibility from the
 * user's key and menu rights, or, for the web edition, from the per-user settings.
 */
#include "shell/main_buttons.h"

#include "db/rights.h"
#include "foundation/settings_store.h"

namespace bedrivo::shell {

namespace {

using K = ButtonRights::Kind;

// Caption and hint are read as UTF-8 because they hold Norwegian letters; name, key and screen are
// read as Latin-1. A letter of 0 gives a null QChar, used by rules that check no letter.
MainButton Item(const char* caption, const char* name, K kind, const char* key, char letter, const char* screen,
                const char* hint = "") {
  return MainButton{QString::fromUtf8(caption), QString::fromLatin1(name),
                    ButtonRights{kind, QString::fromLatin1(key), letter ? QChar::fromLatin1(letter) : QChar()},
                    QString::fromLatin1(screen), QString::fromUtf8(hint)};
}

// Every register button except "Personal" and "Bedrivo WEB" is built this way, so each needs both
// the letter right and the menu right on its key.
MainButton Menu(const char* caption, const char* name, const char* key, char letter, const char* screen,
                const char* hint = "") {
  return Item(caption, name, K::LetterAndMenu, key, letter, screen, hint);
}

}  // namespace

const QList<MainButton>& RegisterButtons() {
  static const QList<MainButton> buttons = {
      Menu("Fir&maer", "CompanyButton", "company", 'R', "CompanyList"),
      Menu("&Kontakter", "ContactButton", "contact", 'R', "ContactList"),
      Menu("K&alender", "CalendarButton", "task", 'R', "CalendarList", "Høyreklikk for å vise en kalender"),
      Menu("TODO", "TodoButton", "task", 'R', "TodoList"),
      Menu("&Ordre", "OrderButton", "orders", 'R', "OrderList"),
      Menu("&Tilbud", "OfferButton", "offer", 'R', "OfferList"),
      Menu("&Nyheter", "NewsButton", "news", 'R', "NewsList"),
      Menu("&WEB-objekt", "BannerButton", "banner", 'R', "BannerList"),
      Menu("&Innkjøp", "POButton", "po", 'R', "POList"),
      Menu("&Vareregister", "ProductButton", "product", 'R', "ProductList"),
      Menu("Vareutvalg", "ProductGroupButton", "productview", 'A', "ProductGroupList"),
      Menu("Varelager", "StockButton", "product", 'A', "StockList"),
      Menu("Varetransaksjoner", "ItemsButton", "items", 'A', "ItemsList"),
      Menu("&Prosjekt", "ProjectButton", "project", 'R', "ProjectList"),
      Menu("Timeregistrering", "TimeButton", "calendar", 'R', "TimeList"),
      Menu("&Dokumenter", "DocumentButton", "document", 'R', "DocumentList"),
      Menu("Avvik", "DeviationButton", "deviations", 'R', "DeviationList"),
      Menu("Vareuttak", "WithdrawalButton", "items", 'W', "Withdrawal"),
      Menu("&Utstyr", "AssetButton", "asset", 'R', "AssetList"),
      Menu("&Jobber", "JobButton", "jobs", 'R', "JobList"),
      Item("Personal", "StaffButton", K::Letter, "users", 'A', "StaffList"),
      Menu("Sertifikater", "CertificateButton", "certificate", 'R', "CertificateList"),
      Menu("&Faktura", "InvoiceButton", "invoice", 'R', "InvoiceList"),
      Menu("Regnskap", "AccountButton", "account", 'R', "AccountList"),
      Menu("Posteringer", "EntriesButton", "entries", 'W', "EntriesList"),
      Menu("KASSE", "CashierButton", "items", 'W', "Cashier"),
      Item("Bedrivo WEB", "WebButton", K::WebEdition, "", 0, "", "Bedrivo på WEB"),
  };
  // The list is static, so pointers into it from FindMainButton stay valid for the program's whole
  // run.
  return buttons;
}

const QList<MainButton>& ToolItems() {
  // "Dokument ID:" is the only tool item that also needs the menu right. Items with an empty
  // screen key are opened by the main window itself.
  static const QList<MainButton> items = {
      Item("Kalkulator", "CalculatorItem", K::None, "", 0, "Calculator"),
      Item("PDF-mappe", "PdfFolderItem", K::Letter, "file", 'O', ""),
      Item("Klokker", "ClockItem", K::None, "", 0, "Clock"),
      Item("Nettleser", "BrowserItem", K::None, "", 0, "Browser"),
      Item("TFM", "TfmItem", K::None, "", 0, "TfmList"),
      Item("Filer", "FilesItem", K::Letter, "file", 'O', ""),
      Item("Dokument ID:", "DocumentIdItem", K::LetterAndMenu, "document", 'R', "DocumentRecord"),
      Item("Systeminfo", "SystemInfoItem", K::None, "", 0, ""),
      Item("Databaseverktøy", "DatabaseToolsItem", K::Letter, "users", 'A', ""),
      Item("Sikkerhetskopi", "BackupItem", K::None, "", 0, "Backup"),
  };
  return items;
}

const MainButton* FindMainButton(const QString& name) {
  // Register buttons are searched first. No object name appears in both lists, so the order of
  // search never changes the result.
  for (const QList<MainButton>* list : {&RegisterButtons(), &ToolItems()})
    for (const MainButton& b : *list)
      if (b.name == name) return &b;
  return nullptr;
}

bool ButtonAllowed(const ButtonRights& r) {
  switch (r.kind) {
    case K::None: return true;
    case K::Letter: return db::HasRight(r.key, r.letter);
    case K::LetterAndMenu: return db::HasRight(r.key, r.letter) && db::HasMenuRight(r.key);
    case K::WebEdition: {
      // Switches to the per-user settings and the STANDARD section to read the two values.
      // Afterwards it pushes back the section that was current and returns to the main settings,
      // whichever settings were in use before.
      UseUserSettings();
      const QString saved = CurrentSection();
      PushSection(QString::fromLatin1(kStandardSection));
      const bool on = ReadBool(QStringLiteral("StandardNettleser")) && !ReadString(QStringLiteral("BedrivoWEB")).isEmpty();
      PushSection(saved);
      UseMainSettings();
      return on;
    }
  }
  // Reached only for a value outside the enum; the switch handles all four kinds.
  return false;
}

}  // namespace bedrivo::shell
