#pragma once
// The order, invoice, offer and purchase-order windows, created once at start and hidden
// when closed. Made, they offer themselves to the main window as the screens "OrderList"
// ("&Ordre"), "InvoiceList" ("&Faktura"), "OfferList" ("&Tilbud"), "POList" ("&Innkjøp")
// and their records "OrderRecord", "InvoiceRecord", "OfferRecord", "PORecord" (the
// remembered records), and to the line screens as the documents' record screens, until
// they go.
#include "registers/sales/line_query.h"

#include <QObject>
#include <functional>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class InvoiceDataForm;
class InvoiceListForm;
class OrderDataForm;
class OrderListForm;
class OfferDataForm;
class OfferListForm;
class PurchaseOrderDataForm;
class PurchaseOrderListForm;
class DocumentForm;

class DocumentScreens : public QObject {
  Q_OBJECT
 public:
  explicit DocumentScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~DocumentScreens() override;

  OrderListForm* orderList() const { return orderList_.get(); }
  OrderDataForm* orderData() const { return orderData_.get(); }
  InvoiceListForm* invoiceList() const { return invoiceList_.get(); }
  InvoiceDataForm* invoiceData() const { return invoiceData_.get(); }
  OfferListForm* offerList() const { return offerList_.get(); }
  OfferDataForm* offerData() const { return offerData_.get(); }
  PurchaseOrderListForm* poList() const { return poList_.get(); }
  PurchaseOrderDataForm* poData() const { return poData_.get(); }

  // "Hent adresse fra firmaregisteret": the company list in its address pick mode (the
  // program connects the company register).
  std::function<void()> pickAddress;
  // The buttons beside "Firma:" and "Deres kontakt:": the company's or the contact's record
  // screen on that id (the program connects the company register, LinkCrmScreens).
  std::function<void(qint64 companyId)> showCompany;
  std::function<void(qint64 contactId)> showContact;

 public Q_SLOTS:
  void ShowOrderList();
  void ShowInvoiceList();
  void ShowOfferList();
  void ShowPurchaseOrderList();
  // The record screen of the current row of the kind's table.
  void ShowOrderRecord();
  void ShowInvoiceRecord();
  void ShowOfferRecord();
  void ShowPurchaseOrderRecord();
  // The record screen of one document, whatever the list's filter shows.
  void ShowDocument(DocumentKind kind, qint64 id);
  // "Hent fra Håndterminal" into the open document of that kind.
  void ShowTerminal(DocumentKind kind);

 private:
  // Only one document screen is open at a time.
  void closeOthers(DocumentForm* keep);
  QList<DocumentForm*> forms() const;
  DocumentForm* form(DocumentKind kind) const;

  db::DatabaseModule& dm_;
  std::unique_ptr<OrderDataForm> orderData_;
  std::unique_ptr<OrderListForm> orderList_;
  std::unique_ptr<InvoiceDataForm> invoiceData_;
  std::unique_ptr<InvoiceListForm> invoiceList_;
  std::unique_ptr<OfferDataForm> offerData_;
  std::unique_ptr<OfferListForm> offerList_;
  std::unique_ptr<PurchaseOrderDataForm> poData_;
  std::unique_ptr<PurchaseOrderListForm> poList_;
};

}  // namespace bedrivo::sales::ui
