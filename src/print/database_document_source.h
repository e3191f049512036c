#pragma once
// The document printouts' rows from the business database: the tables orders, invoice,
// offer and po, their lines in items, the company, product, project and subproject
// tables, and the contact and users tables for the two references.
#include "db/connection.h"
#include "print/country_file.h"
#include "print/document_source.h"

#include <memory>
#include <optional>

namespace bedrivo::print {

class DatabaseDocumentSource : public DocumentSource {
 public:
  explicit DatabaseDocumentSource(db::Connection& connection);

  // Where country names come from; unset, the register's country file (resolved on the
  // first foreign address, on the thread that reads).
  void SetCountryFile(std::shared_ptr<const CountryFile> file) { countries_ = std::move(file); }

  // The id of the document with this number (the first one when there are several), 0
  // when there is none; false with *error on a database failure.
  bool FindDocumentId(DocumentKind kind, const QString& number, int* id, QString* error);

  bool ReadDocument(DocumentKind kind, int id, Row* document, QString* error) override;
  bool ReadLines(DocumentKind kind, int id, const QStringList& orderBy, QList<Row>* lines, QString* error) override;
  bool ReadCompany(int id, Row* company) override;
  QString ProductInternalText(const QString& productCode) override;
  QString ProjectNumber(int projectId) override;
  QString SubprojectSystemNumber(int subprojectId) override;
  QString CountryName(int code) override;
  QString CountryAlpha2(int code) override;

  static QString TableName(DocumentKind kind);
  static QString LineColumn(DocumentKind kind);

 private:
  QString lookupText(const QString& sql, const QVariant& key);
  std::optional<PrintedCountry> country(int code);

  db::Connection& c_;
  std::shared_ptr<const CountryFile> countries_;
};

}  // namespace bedrivo::print
