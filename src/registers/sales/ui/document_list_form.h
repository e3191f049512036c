#pragma once
// The list screen of a kind of sales document: the shared list framework plus the filters
// whose condition is made when they are chosen ("Denne kunden", "Mine pågående",
// "Utestående", ...) and the status window over the documents the list shows.
#include "registers/sales/document_status.h"
#include "registers/sales/ui/document_kind.h"
#include "shell/ui/list_form.h"

#include <functional>

class QLabel;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

// A filter of the list whose condition is made at the moment it is chosen.
struct DynamicFilter {
  int choice = 0;                        // index in the filter band's choice box
  std::function<QString()> condition;
};

class DocumentListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  DocumentListForm(db::DatabaseModule& dm, const DocumentDescriptor& kind, const shell::RegisterDescription& d,
                   QWidget* parent = nullptr);

  const DocumentDescriptor& kind() const { return kind_; }
  // A status filter of the description whose condition is made when chosen.
  void setDynamicFilter(const QString& choiceText, std::function<QString()> condition);
  // Chooses a filter of the band (or its menu entry) by index.
  void chooseFilter(int choice);
  // Chooses a filter by the band's text ("Utestående").
  bool chooseFilter(const QString& text);
  // Sets a filter of the kind's own that is not in the band (menu entries).
  bool setListFilter(const QString& condition);
  // The figures of the status window over the rows the list shows (zero when unreadable;
  // the reason is logged).
  DocumentStatusSums sums() const;
  QAction* statusAction() const { return status_; }

 public Q_SLOTS:
  void showStatusWindow();

 protected:
  db::DatabaseModule& dm_;
  const DocumentDescriptor& kind_;

 private:
  QList<DynamicFilter> dynamic_;
  QAction* status_ = nullptr;
};

// "Ordrestatus" / the invoice status window: "Sum <n> ordrer:" with the totals and profit.
class DocumentStatusForm : public QWidget {
  Q_OBJECT
 public:
  DocumentStatusForm(const QString& title, DocumentKind kind, QWidget* parent = nullptr);
  void showSums(const DocumentStatusSums& sums);
  QLabel* countLabel() const { return count_; }
  QLabel* totalLabel() const { return total_; }
  QLabel* withVatLabel() const { return withVat_; }
  QLabel* profitLabel() const { return profit_; }
  QLabel* percentLabel() const { return percent_; }

 private:
  DocumentKind kind_;
  QLabel *count_ = nullptr, *total_ = nullptr, *withVat_ = nullptr, *profit_ = nullptr, *percent_ = nullptr;
};

}  // namespace bedrivo::sales::ui
