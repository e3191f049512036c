#pragma once
// Small windows the document header opens: the date picker of the date fields and the
// Incoterms help of "Leveringsbetingelse:".
#include <QDate>
#include <QDialog>
#include <QPair>
#include <QString>

class QCalendarWidget;
class QTableWidget;

namespace bedrivo::sales::ui {

// A calendar; a click or Enter on a day chooses it and closes the picker.
class DatePickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DatePickerDialog(const QDate& start, QWidget* parent = nullptr);
  QCalendarWidget* calendar() const { return calendar_; }
  QDate chosenDate() const { return chosen_; }

 private:
  QCalendarWidget* calendar_ = nullptr;
  QDate chosen_;
};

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
