#pragma once
// "Elektronisk HandelsFormat, EHF": the invoice on the invoice screen as an EHF document in
// a text area ("Lag EHF-faktura"), saved as a file, or written as EHF 3 (Peppol BIS 3.0).
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class EhfForm : public QDialog {
  Q_OBJECT
 public:
  explicit EhfForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QPlainTextEdit* textArea() const { return text_; }
  QPushButton* makeButton() const { return make_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* bis3Button() const { return bis3_; }

 public Q_SLOTS:
  // "Lag EHF-faktura": the current invoice's document into the text area; false (told)
  // when a required value is missing.
  bool makeDocument();
  // "Lagre ...": the text area to the file given (asked for when empty).
  bool saveDocument(const QString& file = {});
  // "Lag EHF 3 (Peppol BIS) ...": the BIS 3 document to the file given (asked for when empty).
  bool writeBis3(const QString& file = {});

 private:
  bool write(const QString& file, const QString& text);
  QString suggestedName(const QString& suffix) const;

  db::DatabaseModule& dm_;
  QPlainTextEdit* text_ = nullptr;
  QPushButton *make_ = nullptr, *save_ = nullptr, *bis3_ = nullptr;
};

}  // namespace bedrivo::sales::ui
