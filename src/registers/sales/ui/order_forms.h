#pragma once
// The order register's screens: the list "Ordrer" and the record screen "Ordredata" with
// its status actions, deliveries, "Dupliser" and the handheld-terminal import.
#include "registers/sales/ui/document_form.h"
#include "registers/sales/ui/document_list_form.h"

namespace bedrivo::sales::ui {


class OrderListForm : public DocumentListForm {
  Q_OBJECT
 public:
  explicit OrderListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QAction* involvedAction() const { return involved_; }
  QAction* finishedAction() const { return finished_; }
  void updateCommands() override;

 public Q_SLOTS:
  // "Avansert" → "Sett status som Ferdig".
  void setFinished();

 private:
  QAction *involved_ = nullptr, *finished_ = nullptr;
};

class OrderDataForm : public DocumentForm {
  Q_OBJECT
 public:
  explicit OrderDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* deliverAction() const { return deliver_; }        // "Lever ordre"
  QAction* deliverAllAction() const { return deliverAll_; }  // "Lever hele ordren" / "Lever alt"
  QAction* deliverAvailableAction() const { return available_; }
  QAction* duplicateAction() const { return duplicate_; }
  QAction* terminalAction() const { return terminal_; }
  QAction* deleteAction() const { return delete_; }
  QAction* packingSlipAction() const { return packingSlip_; }
  QAction* pickingListAction() const { return pickingList_; }
  QAction* hoursAction() const { return hours_; }            // "Vis timer på ordre"
  void updateButtons() override;

  // The terminal dialog (set by the screens): "Hent fra Håndterminal".
  std::function<void()> showTerminal;
  // Opens an invoice made from the order on its record screen (set by the screens).
  std::function<void(qint64 invoiceId)> showInvoice;

 public Q_SLOTS:
  // "Lever ordre" (all = false) and "Lever hele ordren" (all = true, after the question).
  bool deliver(bool all);
  bool deliverAvailable();
  // "Dupliser": a new order with this one's header and lines; shows the copy.
  bool duplicate();
  // "Ny post" and the list's "Ny": a new order, saved at once, in editing.
  bool newOrder();
  // "Slett ordre": the common question; the lines stay.
  bool deleteOrder();
  // "Ordreutskrift" (Ctrl+P): the order print dialog.
  bool printDocument() override;
  // "Pakkseddel" / "Plukkliste": the delivery print dialog.
  bool printDelivery(bool pickingList);

 protected:
  void statusChosen(const QString& status) override;
  void closing() override;
  QString caption() const override;

 private:
  QAction *deliver_ = nullptr, *deliverAll_ = nullptr, *available_ = nullptr, *duplicate_ = nullptr,
          *terminal_ = nullptr, *delete_ = nullptr, *packingSlip_ = nullptr, *pickingList_ = nullptr,
          *hours_ = nullptr;
};

}  // namespace bedrivo::sales::ui
