#pragma once
// Where the business document printouts read their rows: the document (order, invoice,
// offer, purchase order), its lines, its company and a few looked-up texts. The
// database source reads the tables; tests feed fixtures through the memory source.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bedrivo::print {

enum class DocumentKind { Order, Invoice, Offer, PurchaseOrder };

// One row, by column name (case-insensitive).
class Row {
 public:
  Row() = default;
  Row(std::initializer_list<std::pair<QString, QVariant>> values);
  void Set(const QString& column, const QVariant& value) { values_.insert(Key(column), value); }
  QVariant Value(const QString& column) const { return values_.value(Key(column)); }
  // Dates as DD.MM.YYYY, numbers without exponent, NULL as empty.
  QString Text(const QString& column) const;
  double Number(const QString& column) const;
  qlonglong Integer(const QString& column) const;
  bool IsEmpty() const { return values_.isEmpty(); }

 private:
  // Lower case; names already written so (almost all of them) are not copied: a long
  // document reads a dozen columns of every line.
  static QString Key(const QString& column);
  QHash<QString, QVariant> values_;
};

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  // The document with the looked-up texts `contact_ex` (the customer's contact's name)
  // and `contact_int` (our user's name). False with *error when it cannot be read or
  // does not exist.
  virtual bool ReadDocument(DocumentKind kind, int id, Row* document, QString* error) = 0;
  // The document's lines ordered by the given columns (then by id).
  virtual bool ReadLines(DocumentKind kind, int id, const QStringList& orderBy, QList<Row>* lines, QString* error) = 0;
  // False when there is no such company.
  virtual bool ReadCompany(int id, Row* company) = 0;
  virtual QString ProductInternalText(const QString& productCode) = 0;
  virtual QString ProjectNumber(int projectId) = 0;           // empty when not found
  virtual QString SubprojectSystemNumber(int subprojectId) = 0;
  virtual QString CountryName(int code) = 0;
  virtual QString CountryAlpha2(int code) = 0;
};

// Fixture rows held in memory.
class MemoryDocumentSource : public DocumentSource {
 public:
  void AddDocument(DocumentKind kind, const Row& row);  // by its `id`
  void AddLine(DocumentKind kind, int documentId, const Row& line);
  void AddCompany(const Row& row);
  void SetInternalText(const QString& code, const QString& text) { internal_.insert(code, text); }
  void SetProject(int id, const QString& number) { projects_.insert(id, number); }
  void SetSubproject(int id, const QString& number) { subprojects_.insert(id, number); }
  void SetCountry(int code, const QString& name, const QString& alpha2) { countries_.insert(code, {name, alpha2}); }

  bool ReadDocument(DocumentKind kind, int id, Row* document, QString* error) override;
  bool ReadLines(DocumentKind kind, int id, const QStringList& orderBy, QList<Row>* lines, QString* error) override;
  bool ReadCompany(int id, Row* company) override;
  QString ProductInternalText(const QString& productCode) override { return internal_.value(productCode); }
  QString ProjectNumber(int projectId) override { return projects_.value(projectId); }
  QString SubprojectSystemNumber(int id) override { return subprojects_.value(id); }
  QString CountryName(int code) override { return countries_.value(code).first; }
  QString CountryAlpha2(int code) override { return countries_.value(code).second; }

 private:
  QHash<QPair<int, int>, Row> documents_;
  QHash<QPair<int, int>, QList<Row>> lines_;
  QHash<int, Row> companies_;
  QHash<QString, QString> internal_;
  QHash<int, QString> projects_, subprojects_;
  QHash<int, QPair<QString, QString>> countries_;
};

}  // namespace bedrivo::print
