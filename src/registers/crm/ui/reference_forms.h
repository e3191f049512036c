#pragma once
// "Postnummer" (PostnummerForm) and "Landsinformasjon" (CountryUnitForm): the postal code
// and country files shown for one code, without blocking the screen that opened them.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bedrivo::crm::ui {

class PostnummerForm : public QWidget {
  Q_OBJECT
 public:
  explicit PostnummerForm(QWidget* parent = nullptr);
  QLineEdit* codeEdit() const { return code_; }
  QPushButton* downloadButton() const { return download_; }
  // "Poststed:", "Kommunenr.:", "Fylke:", "Kommune:", "Kategori:" as shown.
  QStringList shownValues() const;

 public Q_SLOTS:
  void showCode(const QString& code);
  void lookUp();

 private:
  QLineEdit* code_;
  QLabel *town_, *number_, *county_, *municipality_, *category_;
  QPushButton* download_;
};

class CountryUnitForm : public QWidget {
  Q_OBJECT
 public:
  explicit CountryUnitForm(QWidget* parent = nullptr);
  QLineEdit* searchEdit() const { return search_; }
  QLabel* flag() const { return flag_; }
  QPushButton* flagButton() const { return flagDownload_; }
  // "Land:", "Alfakode 2", "Alfakode 3", "Landskode:", "Telefonprefiks:", "Valuta:" as shown.
  QStringList shownValues() const;

 public Q_SLOTS:
  // Looks up the current country code text and shows the window.
  void showCurrent();
  // "&Søk".
  void search();

 private:
  void showCountry(const QString& numericCode, bool byName, const QString& text);
  QLineEdit* search_;
  QLabel *name_, *alpha2_, *alpha3_, *numeric_, *calling_, *currency_, *flag_;
  QPushButton* flagDownload_;
  QString shownCode_;
};

}  // namespace bedrivo::crm::ui
