#pragma once
// Binds editor widgets to the fields of a dataset's current row. The editors show the row
// the cursor is on (the edit buffer while editing) and follow every move, save, cancel and
// refresh. What the user types goes into the dataset at once, which puts the row into
// editing; a value the field cannot hold yet (a half-typed number) is kept in the editor
// and written by flush(), which a save calls first.
#include "shell/register_description.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::ui {

class RecordBinder : public QObject {
  Q_OBJECT
 public:
  explicit RecordBinder(db::Dataset& dataset, QObject* parent = nullptr);

  // A number field shows right-aligned, a money field (display decimals set) with its
  // decimals and blanks between thousands ("1 743.80"); a line editor gets a width that
  // fits its field. label names the field in error messages ("Utpris:").
  void bindLine(QLineEdit* editor, const QString& field, const QString& label = QString());
  void bindMemo(QPlainTextEdit* editor, const QString& field);
  void bindCheck(QCheckBox* editor, const QString& field, const QVariant& checked, const QVariant& unchecked);
  void bindChoice(QComboBox* editor, const QString& field, const QList<shell::ChoiceItem>& items);
  void bindDisplay(QLabel* label, const QString& field);
  // New items for a bound choice box (choices read from a table).
  void setChoiceItems(QComboBox* editor, const QList<shell::ChoiceItem>& items);

  QWidget* editor(const QString& field) const;
  // Shows the current values in every editor.
  void load();
  // Writes editors whose text the field could not take while typing. False (with the
  // reason in *error) when one still cannot be written.
  bool flush(QString* error = nullptr);
  // True once the user changed a field since the last clear (a new row with nothing typed
  // can be dropped when its window closes).
  bool userTyped() const { return userTyped_; }
  void clearUserTyped() { userTyped_ = false; }
  // Editors accept typing only when the dataset can be written.
  void setEditable(bool editable);
  // Line editors get widths that fit their fields (record screens built from a
  // description); screens with their own layout keep theirs.
  void setFitWidths(bool fit) { fitWidths_ = fit; }

 Q_SIGNALS:
  // The user changed a field (after the value went into the dataset).
  void edited(const QString& field);

 private:
  enum class Kind { Line, Memo, Check, Choice, Display };
  struct Binding {
    Kind kind;
    QString field;
    QPointer<QWidget> widget;
    QVariant checked, unchecked;
    QList<shell::ChoiceItem> items;
    bool pending = false;  // the editor holds text the field has not taken yet
    QString label;
    bool sized = false;    // the line editor got its width
  };

  void write(Binding& b, const QVariant& value);
  void show(Binding& b);
  QString textOf(const QString& field) const;
  bool isNumber(const QString& field) const;
  void fitWidth(Binding& b);

  db::Dataset& d_;
  QList<Binding> bindings_;
  bool loading_ = false;
  bool userTyped_ = false;
  bool fitWidths_ = false;
  QWidget* writing_ = nullptr;  // the editor whose typing is being written: not reloaded
};

}  // namespace bedrivo::ui
