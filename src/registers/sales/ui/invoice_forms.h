#pragma once
// The invoice register's screens: the list "Fakturaer" with its receivables filters, the
// record screen with printing, approval, reminders and credit notes, the payment window
// "Innbetaling faktura" and the settings dialog "Fakturainnstillinger".
#include "registers/sales/invoices.h"
#include "registers/sales/ui/document_form.h"
#include "registers/sales/ui/document_list_form.h"
#include "registers/sales/ui/payment_fields.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QDialogButtonBox;
class QPushButton;

namespace bedrivo::sales::ui {


class InvoiceDataForm;

class InvoiceListForm : public DocumentListForm {
  Q_OBJECT
 public:
  explicit InvoiceListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* payAction() const { return pay_; }             // "Betal faktura"
  QAction* creditedAction() const { return credited_; }   // "Merk som kreditert"
  QAction* outstandingAction() const { return outstanding_; }
  QAction* settingsAction() const { return settings_; }
  QToolButton* payButton() const;                          // "Merk faktura som betalt"
  void updateCommands() override;

  // The invoice record screen the list opens (not owned).
  void setInvoiceForm(InvoiceDataForm* form);

 public Q_SLOTS:
  // Shows the list: without a preset filter "Utestående" applies and the filter band shows;
  // with one, the preset stands and the band is hidden.
  void showInvoices(const QString& presetFilter = QString());
  // "Ny": the list shows the last week, a new invoice is made at once and shown.
  bool newInvoice();
  // "Slett": only "Ikke fakturert" invoices; others get "Kan ikke slette denne fakturaen.".
  bool deleteInvoice();
  // "Betal faktura" / the pay button: the payment window.
  bool payInvoice();
  // "Merk som kreditert", after the question.
  bool markCredited();
  void showSettings();

 private:
  InvoiceDataForm* record_ = nullptr;
  QAction *pay_ = nullptr, *credited_ = nullptr, *outstanding_ = nullptr, *settings_ = nullptr;
};

class InvoiceDataForm : public DocumentForm {
  Q_OBJECT
 public:
  explicit InvoiceDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QAction* reminderAction() const { return reminder_; }
  QAction* terminalAction() const { return terminal_; }
  QAction* settingsAction() const { return settings_; }
  QAction* ehfAction() const { return ehf_; }  // "Elektronisk handelsaktura"
  void updateButtons() override;

  // The terminal dialog and the posting's record screen (set by the screens).
  std::function<void()> showTerminal;
  std::function<void(qint64 entryId)> showEntry;

 public Q_SLOTS:
  // "Utskrift", then (for an invoice not yet approved) "Godkjenne faktura?" and the posting.
  bool printDocument() override;
  // "Purring": the reminder printout; recorded only when it was printed.
  bool printReminder();

 protected:
  void statusChosen(const QString& status) override;
  QString caption() const override;

 private:
  QAction *reminder_ = nullptr, *terminal_ = nullptr, *settings_ = nullptr, *ehf_ = nullptr;
};

// "Innbetaling faktura": the payment of the current invoice and its posting.
class InvoicePaymentForm : public PaymentDialog {
  Q_OBJECT
 public:
  // approveFirst: the invoice is not approved yet ("Betalt" chosen by hand); the payment
  // posts its approval first.
  explicit InvoicePaymentForm(db::DatabaseModule& dm, QWidget* parent = nullptr, bool approveFirst = false);

 public Q_SLOTS:
  // "Godkjenn betaling": saves the posting and marks the invoice paid; closes on success.
  bool approvePayment() override;

 private:
  InvoicePayment payment_;
};

// "Fakturainnstillinger".
class InvoiceSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit InvoiceSettingsForm(QWidget* parent = nullptr);
  QLineEdit* field(const QString& key) const { return fields_.value(key); }
  QComboBox* daysBox() const { return days_; }
  QCheckBox* askForFeeBox() const { return askFee_; }

 public Q_SLOTS:
  void load();
  // Writes every field back; false (with a message, nothing written) when a posting
  // account is filled in but is not an account number.
  bool save();

 private:
  QHash<QString, QLineEdit*> fields_;
  QComboBox* days_ = nullptr;
  QCheckBox* askFee_ = nullptr;
};

}  // namespace bedrivo::sales::ui
