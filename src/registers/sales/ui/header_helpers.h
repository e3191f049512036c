#pragma once
// The Incoterms help "Leveringsbetingelse:" of the document header opens.
#include <QPair>
#include <QString>
#include <QWidget>

class QTableWidget;

namespace bedrivo::sales::ui {

// The delivery terms with what each means, in the order of the drop-down.
QList<QPair<QString, QString>> IncotermsExplained();

// "Leveringsbetingelser (Incoterms)": a read-only table of the codes and their meaning.
class IncotermsHelpForm : public QWidget {
  Q_OBJECT
 public:
  explicit IncotermsHelpForm(QWidget* parent = nullptr);
  QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace bedrivo::sales::ui
