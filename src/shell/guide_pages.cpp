/*
 * Maps screen-registry keys and window names to user-guide page names through one static table,
 * and builds the path of the guide's folder. Both lookups walk the table in order and return the
 * first page whose list holds the name, matching exactly and case-sensitively. A name in no list
 * gives an empty string, and GuideStartPage gives the page to use in its place.
 */
#include "shell/guide_pages.h"

#include "foundation/platform_paths.h"

namespace bedrivo::shell {

// A page name without ".html", like GuidePage::page, though it is not one of the table's entries.
QString GuideStartPage() { return QStringLiteral("index"); }

// Built on the first call and returned by reference for the program's life; the order of the
// entries decides the result when a name appears on more than one page.
const QList<GuidePage>& GuidePages() {
  // Each entry lists page, screen keys and window names, in the field order of GuidePage.
  // "innlogging" covers windows only, and "bedrivo-cli" and "meldinger" cover neither, so the
  // lookups never return those two. For example, GuidePageForScreen("ProductGroupList") gives
  // "varer" and GuidePageForWindow("TimerForm") gives "timeregistrering". A new screen or window
  // gets a page when its key or name is added to one entry's list.
  static const QList<GuidePage> pages = {
      {QStringLiteral("innlogging"), {}, {QStringLiteral("DatabaseConnectForm"), QStringLiteral("SettingsServerForm")}},
      {QStringLiteral("hovedvinduet"),
       {QStringLiteral("RecentRecords"), QStringLiteral("MonthPicker")},
       {QStringLiteral("MainForm6"), QStringLiteral("OverForm"), QStringLiteral("WindowForm"),
        QStringLiteral("LinkForm"), QStringLiteral("CalendarSelectForm"), QStringLiteral("DateUnitForm")}},
      {QStringLiteral("firmaer"),
       {QStringLiteral("CompanyList")},
       {QStringLiteral("CompanyListForm"), QStringLiteral("CompanyDataForm"), QStringLiteral("CompanySelectForm"),
        QStringLiteral("CompanyFormatForm"), QStringLiteral("PostnummerForm"), QStringLiteral("CountryUnitForm")}},
      {QStringLiteral("kontakter"),
       {QStringLiteral("ContactList")},
       {QStringLiteral("ContactListForm"), QStringLiteral("ContactDataForm"), QStringLiteral("ContactImportExportForm"),
        QStringLiteral("ContactFormatForm"), QStringLiteral("PersonsSelectForm")}},
      {QStringLiteral("varer"),
       {QStringLiteral("ProductList"), QStringLiteral("ProductGroupList")},
       {QStringLiteral("ProductListForm"), QStringLiteral("ProductDataForm"), QStringLiteral("ProductGroupListForm"),
        QStringLiteral("ProductGroupDataForm"), QStringLiteral("ProductTecDataForm"),
        QStringLiteral("ProductSetupForm"), QStringLiteral("ProductPriceWeightForm")}},
      {QStringLiteral("varelager"),
       {QStringLiteral("StockList")},
       {QStringLiteral("ProductStoreForm"), QStringLiteral("ProductLocationSelectForm"),
        QStringLiteral("ProductStatusForm"), QStringLiteral("ProductCountForm"), QStringLiteral("ProductPriceUpdateForm"),
        QStringLiteral("ProductImportForm"), QStringLiteral("ProductImportDiscountForm"),
        QStringLiteral("SupplierPicker")}},
      {QStringLiteral("ordre"),
       {QStringLiteral("OrderList"), QStringLiteral("OrderRecord"), QStringLiteral("HandheldSetup")},
       {QStringLiteral("OrderListForm"), QStringLiteral("OrderDataForm"), QStringLiteral("OrderPrintForm"),
        QStringLiteral("OrderDeliveryPrintForm"), QStringLiteral("ItemsAddForm"), QStringLiteral("TerminalForm"),
        QStringLiteral("TerminalSetupForm"), QStringLiteral("PackageListForm")}},
      {QStringLiteral("faktura"),
       {QStringLiteral("InvoiceList"), QStringLiteral("InvoiceRecord")},
       {QStringLiteral("InvoiceListForm"), QStringLiteral("InvoiceDataForm"), QStringLiteral("InvoicePaymentForm"),
        QStringLiteral("InvoiceSettingsForm")}},
      {QStringLiteral("tilbud"),
       {QStringLiteral("OfferList"), QStringLiteral("OfferRecord")},
       {QStringLiteral("OfferListForm"), QStringLiteral("OfferDataForm")}},
      {QStringLiteral("innkjop"),
       {QStringLiteral("POList"), QStringLiteral("PORecord")},
       {QStringLiteral("POListForm"), QStringLiteral("PODataForm"), QStringLiteral("PoPaymentForm")}},
      {QStringLiteral("prosjekter"),
       {QStringLiteral("ProjectList"), QStringLiteral("Withdrawal")},
       {QStringLiteral("ProjectListForm"), QStringLiteral("ProjectDataForm"), QStringLiteral("SubProjectListForm"),
        QStringLiteral("SubProjectDataForm"), QStringLiteral("ProjectCalcForm"), QStringLiteral("ItemsProjectForm")}},
      {QStringLiteral("timeregistrering"),
       {QStringLiteral("TimeList"), QStringLiteral("TimeRecord"), QStringLiteral("Clock"), QStringLiteral("WorkSetup")},
       {QStringLiteral("CalendarRegListForm"), QStringLiteral("CalendarRegDataForm"),
        QStringLiteral("CalendarRegSumForm"), QStringLiteral("CalendarProjectListForm"), QStringLiteral("WorkSetupForm"),
        QStringLiteral("TimerForm")}},
      {QStringLiteral("kalender"),
       {QStringLiteral("CalendarList"), QStringLiteral("TodoList"), QStringLiteral("JobList")},
       {QStringLiteral("CalendarListForm"), QStringLiteral("CalendarDataForm"), QStringLiteral("CalendarToDoListForm"),
        QStringLiteral("JobListForm"), QStringLiteral("JobDataForm")}},
      {QStringLiteral("kvalitet"),
       {QStringLiteral("DeviationList"), QStringLiteral("AssetList"), QStringLiteral("CertificateList")},
       {QStringLiteral("DeviationListForm"), QStringLiteral("DeviationDataForm"), QStringLiteral("DeviationStatusForm"),
        QStringLiteral("AssetListForm"), QStringLiteral("AssetDataForm"), QStringLiteral("CertificateListForm"),
        QStringLiteral("CertificateDataForm")}},
      {QStringLiteral("dokumenter"),
       {QStringLiteral("DocumentList"), QStringLiteral("DocumentImportSetup")},
       {QStringLiteral("DocumentListForm"), QStringLiteral("DocumentDataForm"),
        QStringLiteral("AutoDocumentSetupForm")}},
      {QStringLiteral("varetransaksjoner"),
       {QStringLiteral("ItemsList")},
       {QStringLiteral("ItemsListForm"), QStringLiteral("ItemsStatusForm"), QStringLiteral("ItemsSumForm")}},
      {QStringLiteral("regnskap"),
       {QStringLiteral("AccountList"), QStringLiteral("EntriesList")},
       {QStringLiteral("AccountListForm"), QStringLiteral("AccountDataForm"), QStringLiteral("AccountSetupForm"),
        QStringLiteral("ProjectAccountForm"), QStringLiteral("EntriesListForm"), QStringLiteral("EntriesDataForm")}},
      {QStringLiteral("kasse"),
       {QStringLiteral("Cashier"), QStringLiteral("Shop"), QStringLiteral("CashierSetup"),
        QStringLiteral("ReceiptPrinterSetup")},
       {QStringLiteral("CashierForm"), QStringLiteral("ShopForm"), QStringLiteral("CashReportForm"),
        QStringLiteral("CashierSetupForm"), QStringLiteral("ReceiptPrinterSetupForm")}},
      {QStringLiteral("utskrift"),
       {QStringLiteral("PrintSetup")},
       {QStringLiteral("PrintSetupForm"), QStringLiteral("PrinterDialog"), QStringLiteral("PreviewWindow")}},
      {QStringLiteral("epost"),
       {QStringLiteral("MailSetup")},
       {QStringLiteral("SendSMTPForm"), QStringLiteral("fmSetup"), QStringLiteral("IPTestForm")}},
      {QStringLiteral("personal"),
       {QStringLiteral("StaffList"), QStringLiteral("GroupList"), QStringLiteral("PasswordChange")},
       {QStringLiteral("UserListForm"), QStringLiteral("UserDataForm"), QStringLiteral("UserAccessForm"),
        QStringLiteral("GroupForm")}},
      {QStringLiteral("innstillinger"),
       {QStringLiteral("Settings"), QStringLiteral("FolderSetup"), QStringLiteral("CompanySetup"),
        QStringLiteral("DesktopSetup"), QStringLiteral("StartupOptions"), QStringLiteral("SystemInfo")},
       {QStringLiteral("SetupForm"), QStringLiteral("FolderSetupForm"), QStringLiteral("OppsettDialog"),
        QStringLiteral("DesktopSetupForm"), QStringLiteral("OppstartForm"), QStringLiteral("SystemInfoForm")}},
      {QStringLiteral("administrasjon"),
       {QStringLiteral("DatabaseTools"), QStringLiteral("Backup"), QStringLiteral("BackupSetup"), QStringLiteral("TableSetup"),
        QStringLiteral("ParameterTable"), QStringLiteral("Bedrivo4Import")},
       {QStringLiteral("SetupAdvForm"), QStringLiteral("HttpDownloadForm"), QStringLiteral("SystemBackupForm"),
        QStringLiteral("BackupOppsettForm"), QStringLiteral("TableSetupForm"), QStringLiteral("ParameterForm"),
        QStringLiteral("B4ImportForm")}},
      {QStringLiteral("verktoy"),
       {QStringLiteral("Calculator"), QStringLiteral("LogViewer")},
       {QStringLiteral("KalkulatorForm"), QStringLiteral("LoggForm"), QStringLiteral("LogMemoForm"),
        QStringLiteral("LogServerForm")}},
      {QStringLiteral("nettsted"),
       {QStringLiteral("NewsList"), QStringLiteral("BannerList"), QStringLiteral("WebFolderSetup"),
        QStringLiteral("BrowserSetup"), QStringLiteral("Browser"), QStringLiteral("TfmList")},
       {QStringLiteral("NewsListForm"), QStringLiteral("NewsDataForm"), QStringLiteral("BannerListForm"),
        QStringLiteral("BannerDataForm"), QStringLiteral("WebFolderForm"), QStringLiteral("WebfolderAdvForm"),
        QStringLiteral("WebReaderSetupForm"), QStringLiteral("WebReaderForm"), QStringLiteral("ServerOppsettForm"),
        QStringLiteral("TFMform")}},
      {QStringLiteral("bedrivo-cli"), {}, {}},
      {QStringLiteral("meldinger"), {}, {}},
  };
  return pages;
}

// A linear search over the screens lists; no list holds an empty string, so an empty key gives an
// empty result.
QString GuidePageForScreen(const QString& key) {
  // QStringList::contains is case-sensitive by default, so "orderlist" does not match "OrderList".
  for (const GuidePage& p : GuidePages())
    if (p.screens.contains(key)) return p.page;
  return {};
}

QString GuidePageForWindow(const QString& name) {
  // Returns early with the same result the search would give, as no windows list holds an empty
  // name.
  if (name.isEmpty()) return {};
  // The same first-match rule as GuidePageForScreen, over the windows lists instead.
  for (const GuidePage& p : GuidePages())
    if (p.windows.contains(name)) return p.page;
  return {};
}

// The result is DocumentationFolder's path with "guide/" appended directly, so that path must end
// in a separator for the result to be well formed.
QString GuideFolder(const QString& programFolder) {
  return DocumentationFolder(programFolder) + QStringLiteral("guide/");
}

}  // namespace bedrivo::shell
