#pragma once
// The offer screens ("Tilbud", "Tilbudsdata") and the purchase-order screens ("Innkjøp",
// "Bestilling/Innkjøp") with the payment of the supplier's invoice ("Betaling inngående
// faktura"). The business steps are the sales core's (offers.h, purchase_orders.h); these
// screens ask the questions and show the results.
#include "registers/sales/invoices.h"
#include "registers/sales/purchase_orders.h"
#include "registers/sales/ui/document_form.h"
#include "registers/sales/ui/document_list_form.h"
#include "registers/sales/ui/payment_fields.h"


namespace bedrivo::sales::ui {

// A calculated list column that is 1 for the rows with one of the statuses (row colours).
void AddStatusMark(db::Dataset& table, const QString& field, const QStringList& statuses);

class OfferListForm : public DocumentListForm {
  Q_OBJECT
 public:
  explicit OfferListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  void updateCommands() override;
};

class OfferDataForm : public DocumentForm {
  Q_OBJECT
 public:
  explicit OfferDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* purchaseAction() const { return purchase_; }  // "Lag innkjøp"
  QAction* deleteAction() const { return delete_; }
  void updateButtons() override;

  // The order made by "Tilsagn" and the purchase order made by "Lag innkjøp" on their
  // record screens (set by the screens).
  std::function<void(qint64 orderId)> showOrder;
  std::function<void(qint64 poId)> showPurchaseOrder;

 public Q_SLOTS:
  // "Ny post" and the list's "Ny": a new offer, saved at once, in editing.
  bool newOffer();
  // "Lag innkjøp": a purchase order sharing the offer's lines, shown modally.
  bool makePurchaseOrder();
  bool deleteOffer();
  // "Utskrift": the dialog "Utskrift av tilbud".
  bool printDocument() override;

 protected:
  void statusChosen(const QString& status) override;
  void setPrintOptions() override;

 private:
  QAction *purchase_ = nullptr, *delete_ = nullptr;
};

class PurchaseOrderListForm : public DocumentListForm {
  Q_OBJECT
 public:
  explicit PurchaseOrderListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QAction* orderedAction() const { return ordered_; }      // "Sett status" → "Bestilt"
  QAction* confirmedAction() const { return confirmed_; }  // "Sett status" → "Ordrebekreftet"
  void updateCommands() override;

 public Q_SLOTS:
  // "Sett status": the status saved directly, without the stock question.
  bool setStatus(const QString& status);

 private:
  QAction *ordered_ = nullptr, *confirmed_ = nullptr;
};

class PurchaseOrderDataForm : public DocumentForm {
  Q_OBJECT
 public:
  explicit PurchaseOrderDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QAction* deleteAction() const { return delete_; }  // "Slett bestilling"
  QAction* terminalAction() const { return terminal_; }
  void updateButtons() override;

  // The terminal dialog (set by the screens): "Hent fra Håndterminal".
  std::function<void()> showTerminal;

 public Q_SLOTS:
  bool newPurchaseOrder();
  bool deletePurchaseOrder();

 protected:
  void statusChosen(const QString& status) override;
  // "Utskrift innkjøp".
  bool printDocument() override;
  void setPrintOptions() override;
  QString caption() const override;

 private:
  QAction *delete_ = nullptr, *terminal_ = nullptr;
};

// "Betaling inngående faktura": the payment of the current purchase order and its posting.
class PoPaymentForm : public PaymentDialog {
  Q_OBJECT
 public:
  explicit PoPaymentForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

 public Q_SLOTS:
  // "Godkjenn betaling": saves the posting and marks the purchase order paid; closes on success.
  bool approvePayment() override;

 private:
  PoPayment payment_;
};

}  // namespace bedrivo::sales::ui
