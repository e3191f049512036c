#pragma once
// The document printouts' rows from the business database: the tables orders, invoice,
// offer and po, their lines in items, the company, product, project and subproject
// tables, and the contact and users tables for the two references.
#include "db/connection.h"
#include "print/document_source.h"

#include <QHash>

namespace bedrivo::print {

class DatabaseDocumentSource : public DocumentSource {
 public:
  explicit DatabaseDocumentSource(db::Connection& connection);

  // The country file (semicolon fields: name; alpha-2; alpha-3; numeric; …). When it is
  // missing, the ISO 3166 list of the system's iso-codes package is used.
  void SetCountryFile(const QString& path) { countryFile_ = path; countriesLoaded_ = false; }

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
  void loadCountries();

  db::Connection& c_;
  QString countryFile_;
  bool countriesLoaded_ = false;
  QHash<int, QPair<QString, QString>> countries_;
};

}  // namespace bedrivo::print
