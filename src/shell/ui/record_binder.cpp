#include "shell/ui/record_binder.h"

#include "db/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace bedrivo::ui {

namespace {

bool sameText(const QVariant& a, const QVariant& b) {
  const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
  if (an || bn) return an == bn;
  return a.toString() == b.toString();
}

// Stored multi-line texts use CR LF; the editors use LF.
QString toEditor(const QString& stored) { return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString toStored(const QString& typed) {
  QString s = typed;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

RecordBinder::RecordBinder(db::Dataset& dataset, QObject* parent) : QObject(parent), d_(dataset) {
  connect(&d_, &db::Dataset::reset, this, &RecordBinder::load);
  connect(&d_, &db::Dataset::currentChanged, this, &RecordBinder::load);
  connect(&d_, &db::Dataset::stateChanged, this, &RecordBinder::load);
  connect(&d_, &db::Dataset::rowsChanged, this, [this](int first, int last) {
    if (d_.recNo() >= first && d_.recNo() <= last) load();
  });
}

QWidget* RecordBinder::editor(const QString& field) const {
  for (const Binding& b : bindings_)
    if (b.field.compare(field, Qt::CaseInsensitive) == 0) return b.widget;
  return nullptr;
}

QString RecordBinder::textOf(const QString& field) const {
  const int i = d_.fieldIndex(field);
  if (i < 0) return QString();
  const QVariant v = d_.value(i);
  const db::FieldKind kind = d_.fields()[i].kind;
  if (kind == db::FieldKind::Memo) return toEditor(v.toString());
  if (kind == db::FieldKind::Binary) return toEditor(QString::fromUtf8(v.toByteArray()));
  if (v.isNull()) return QString();
  if (kind == db::FieldKind::Date) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  if (kind == db::FieldKind::DateTime) return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  return v.toString();
}

void RecordBinder::bindLine(QLineEdit* editor, const QString& field) {
  bindings_.append({Kind::Line, field, editor, {}, {}, {}, false});
  connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString& text) {
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, text);
  });
}

void RecordBinder::bindMemo(QPlainTextEdit* editor, const QString& field) {
  bindings_.append({Kind::Memo, field, editor, {}, {}, {}, false});
  connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] {
    if (loading_) return;
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, toStored(editor->toPlainText()));
  });
}

void RecordBinder::bindCheck(QCheckBox* editor, const QString& field, const QVariant& checked,
                             const QVariant& unchecked) {
  bindings_.append({Kind::Check, field, editor, checked, unchecked, {}, false});
  // Only a click by the user writes: showing a row never changes it.
  connect(editor, &QCheckBox::clicked, this, [this, editor](bool on) {
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, on ? b.checked : b.unchecked);
  });
}

void RecordBinder::bindChoice(QComboBox* editor, const QString& field, const QList<shell::ChoiceItem>& items) {
  editor->clear();
  for (const shell::ChoiceItem& i : items) editor->addItem(i.text);
  bindings_.append({Kind::Choice, field, editor, {}, {}, items, false});
  connect(editor, &QComboBox::activated, this, [this, editor](int index) {
    for (Binding& b : bindings_)
      if (b.widget == editor && index >= 0 && index < b.items.size()) write(b, b.items[index].value);
  });
}

void RecordBinder::setChoiceItems(QComboBox* editor, const QList<shell::ChoiceItem>& items) {
  for (Binding& b : bindings_) {
    if (b.widget != editor) continue;
    b.items = items;
    loading_ = true;
    editor->clear();
    for (const shell::ChoiceItem& i : items) editor->addItem(i.text);
    loading_ = false;
    show(b);
  }
}

void RecordBinder::bindDisplay(QLabel* label, const QString& field) {
  bindings_.append({Kind::Display, field, label, {}, {}, {}, false});
}

void RecordBinder::write(Binding& b, const QVariant& value) {
  if (loading_) return;
  userTyped_ = true;
  const QString field = b.field;
  writing_ = b.widget;
  bool ok = d_.setValue(field, value);
  if (!ok && b.kind == Kind::Line && !d_.lastWasVetoed() && (d_.isEditing() || d_.edit())) {
    // Not a value for this field yet ("-", "1,"): kept in the editor until the save.
    b.pending = true;
    ok = true;
  } else if (ok) {
    b.pending = false;
  }
  writing_ = nullptr;
  if (!ok) {
    load();  // refused (read-only, no row): the editor shows the stored value again
    return;
  }
  Q_EMIT edited(field);
}

bool RecordBinder::flush(QString* error) {
  for (Binding& b : bindings_) {
    if (!b.pending || !b.widget) continue;
    const QString text = static_cast<QLineEdit*>(b.widget.data())->text();
    if (!d_.setValue(b.field, text)) {
      if (error) *error = d_.lastError();
      b.widget->setFocus();
      return false;
    }
    b.pending = false;
  }
  return true;
}

void RecordBinder::show(Binding& b) {
  if (!b.widget || b.widget == writing_) return;
  switch (b.kind) {
    case Kind::Line: {
      auto* e = static_cast<QLineEdit*>(b.widget.data());
      const QString t = textOf(b.field);
      // The editor being typed in keeps its cursor: only a different text is set.
      if (e->text() != t && !(b.pending && d_.isEditing())) e->setText(t);
      if (!d_.isEditing()) b.pending = false;
      const int i = d_.fieldIndex(b.field);
      if (i >= 0 && d_.fields()[i].size > 0) e->setMaxLength(d_.fields()[i].size);
      break;
    }
    case Kind::Memo: {
      auto* e = static_cast<QPlainTextEdit*>(b.widget.data());
      const QString t = textOf(b.field);
      if (e->toPlainText() != t) e->setPlainText(t);
      break;
    }
    case Kind::Check:
      static_cast<QCheckBox*>(b.widget.data())->setChecked(sameText(d_.value(b.field), b.checked));
      break;
    case Kind::Choice: {
      auto* e = static_cast<QComboBox*>(b.widget.data());
      const QVariant v = d_.value(b.field);
      int index = -1;
      for (int i = 0; i < b.items.size(); ++i)
        if (sameText(b.items[i].value, v)) index = i;
      e->setCurrentIndex(index);
      break;
    }
    case Kind::Display:
      static_cast<QLabel*>(b.widget.data())->setText(textOf(b.field));
      break;
  }
}

void RecordBinder::load() {
  loading_ = true;
  for (Binding& b : bindings_) show(b);
  loading_ = false;
}

void RecordBinder::setEditable(bool editable) {
  for (Binding& b : bindings_) {
    if (!b.widget) continue;
    switch (b.kind) {
      case Kind::Line: static_cast<QLineEdit*>(b.widget.data())->setReadOnly(!editable); break;
      case Kind::Memo: static_cast<QPlainTextEdit*>(b.widget.data())->setReadOnly(!editable); break;
      case Kind::Check: case Kind::Choice: b.widget->setEnabled(editable); break;
      case Kind::Display: break;
    }
  }
}

}  // namespace bedrivo::ui
