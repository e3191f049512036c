/*
 * Ties editors to the current row of a Dataset. Each bind call appends a Binding with kind, field,
 * widget, check values or choice items, label and pending flag, and connects the editor's user
 * signal to write(). A dataset reset, a change of current row or state, and a change to rows
 * covering the current one all call load(), which shows every binding again with loading_ set so
 * the editors' own signals do not write back. write() puts the value into the dataset, keeps a
 * line editor's unusable text pending until flush() tries it again, and emits edited. writing_
 * marks the editor being typed in, so a reload caused by its own value leaves it alone.
 */
#include "shell/ui/record_binder.h"

#include "db/dataset.h"
#include "foundation/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

namespace bedrivo::ui {

namespace {

// Null or invalid values equal only each other; otherwise the string forms are compared, so 1 and
// "1" match.
bool sameText(const QVariant& a, const QVariant& b) {
  const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
  if (an || bn) return an == bn;
  return a.toString() == b.toString();
}

// Stored multi-line texts use CR LF; the editors use LF.
QString toEditor(const QString& stored) { return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// CR LF is first folded to LF so text that already holds CR LF is not doubled; "a\r\nb\nc" becomes
// "a\r\nb\r\nc".
QString toStored(const QString& typed) {
  QString s = typed;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// "1743.8" with two decimals: "1 743.80" (blanks between thousands, also below zero).
QString GroupedNumber(double value, int decimals) {
  // The sign is added back only when a nonzero digit is shown, so -0.001 with two decimals shows
  // "0.00", not "-0.00".
  const QString digits = FormatThousands(100, decimals, std::fabs(value)).trimmed();
  return value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QLatin1Char('-') + digits : digits;
}

// The name of a field in a message: its label without the colon and the mnemonic.
QString LabelText(const QString& label, const QString& field) {
  // "&Kunde nr.: " gives "Kunde nr."; an empty label falls back to the field name.
  QString t = label.isEmpty() ? field : label;
  t.remove(QLatin1Char('&'));
  while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

}  // namespace

RecordBinder::RecordBinder(db::Dataset& dataset, QObject* parent) : QObject(parent), d_(dataset) {
  connect(&d_, &db::Dataset::reset, this, &RecordBinder::load);
  connect(&d_, &db::Dataset::currentChanged, this, &RecordBinder::load);
  connect(&d_, &db::Dataset::stateChanged, this, &RecordBinder::load);
  // Only a change that covers the current row reloads the editors.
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
  // An unknown field shows as empty text.
  if (i < 0) return QString();
  const QVariant v = d_.value(i);
  const db::FieldKind kind = d_.fields()[i].kind;
  // Memo and binary fields are converted before the null check; their line breaks are turned into
  // the editors' LF.
  if (kind == db::FieldKind::Memo) return toEditor(v.toString());
  if (kind == db::FieldKind::Binary) return toEditor(QString::fromUtf8(v.toByteArray()));
  if (v.isNull()) return QString();
  if (kind == db::FieldKind::Date) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  if (kind == db::FieldKind::DateTime) return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
  if (kind == db::FieldKind::Float) {
    const int decimals = d_.fields()[i].displayDecimals;
    // Without display decimals: the shortest text that reads back as the value
    // (179.92, not 179.92000000000002).
    return decimals >= 0 ? GroupedNumber(v.toDouble(), decimals) : QString::number(v.toDouble(), 'g', 15);
  }
  return v.toString();
}

bool RecordBinder::isNumber(const QString& field) const {
  const int i = d_.fieldIndex(field);
  if (i < 0) return false;
  const db::FieldKind k = d_.fields()[i].kind;
  return k == db::FieldKind::Float || k == db::FieldKind::Integer || k == db::FieldKind::SmallInt;
}

void RecordBinder::fitWidth(Binding& b) {
  const int i = d_.fieldIndex(b.field);
  // Each binding is sized at most once.
  if (b.sized || i < 0 || !b.widget) return;
  b.sized = true;
  const db::Field& f = d_.fields()[i];
  int chars = 30;
  switch (f.kind) {
    case db::FieldKind::Float: chars = 14; break;
    case db::FieldKind::Integer: case db::FieldKind::SmallInt: chars = 10; break;
    case db::FieldKind::Date: chars = 11; break;
    case db::FieldKind::DateTime: chars = 17; break;
    // A text column's width is clamped to 6..45 characters: size 100 gives 45, size 3 gives 6.
    case db::FieldKind::Text: chars = f.size > 0 ? std::clamp(f.size, 6, 45) : 30; break;
    default: break;
  }
  // The cast relies on fitWidth being called only for line bindings.
  auto* e = static_cast<QLineEdit*>(b.widget.data());
  // Room for the characters, the frame and the text margins; the rest of the row stays free.
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
}

void RecordBinder::bindLine(QLineEdit* editor, const QString& field, const QString& label) {
  // textEdited fires only for user edits, not for setText, so showing a row never writes back
  // through this handler.
  bindings_.append({Kind::Line, field, editor, {}, {}, {}, false, label, false});
  connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString& text) {
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, text);
  });
}

void RecordBinder::bindMemo(QPlainTextEdit* editor, const QString& field) {
  bindings_.append({Kind::Memo, field, editor, {}, {}, {}, false, {}, false});
  // textChanged also fires on setPlainText, which is why this handler checks loading_.
  connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] {
    if (loading_) return;
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, toStored(editor->toPlainText()));
  });
}

void RecordBinder::bindCheck(QCheckBox* editor, const QString& field, const QVariant& checked,
                             const QVariant& unchecked) {
  bindings_.append({Kind::Check, field, editor, checked, unchecked, {}, false, {}, false});
  // Only a click by the user writes: showing a row never changes it.
  connect(editor, &QCheckBox::clicked, this, [this, editor](bool on) {
    for (Binding& b : bindings_)
      if (b.widget == editor) write(b, on ? b.checked : b.unchecked);
  });
}

void RecordBinder::bindChoice(QComboBox* editor, const QString& field, const QList<shell::ChoiceItem>& items) {
  // The combo's item index is the index into items, which activated relies on.
  editor->clear();
  for (const shell::ChoiceItem& i : items) editor->addItem(i.text);
  bindings_.append({Kind::Choice, field, editor, {}, {}, items, false, {}, false});
  connect(editor, &QComboBox::activated, this, [this, editor](int index) {
    for (Binding& b : bindings_)
      if (b.widget == editor && index >= 0 && index < b.items.size()) write(b, b.items[index].value);
  });
}

void RecordBinder::setChoiceItems(QComboBox* editor, const QList<shell::ChoiceItem>& items) {
  for (Binding& b : bindings_) {
    if (b.widget != editor) continue;
    b.items = items;
    // Rebuilding the list is done under loading_, and show() then selects the item matching the
    // stored value.
    loading_ = true;
    editor->clear();
    for (const shell::ChoiceItem& i : items) editor->addItem(i.text);
    loading_ = false;
    show(b);
  }
}

void RecordBinder::bindDisplay(QLabel* label, const QString& field) {
  bindings_.append({Kind::Display, field, label, {}, {}, {}, false, {}, false});
}

void RecordBinder::write(Binding& b, const QVariant& value) {
  // Nothing is written while load() shows a row.
  if (loading_) return;
  userTyped_ = true;
  const QString field = b.field;
  writing_ = b.widget;
  QVariant typed = value;
  // A number is shown with blanks between thousands; they are no part of what is typed.
  if (b.kind == Kind::Line && isNumber(field)) typed = value.toString().remove(QRegularExpression(QStringLiteral("\\s")));
  bool ok = d_.setValue(field, typed);
  // A refused value that was not vetoed counts as typed-in-progress when the dataset is editing or
  // can be put into edit; edit() is only called when it is not editing yet.
  if (!ok && b.kind == Kind::Line && !d_.lastWasVetoed() && (d_.isEditing() || d_.edit())) {
    // Not a value for this field yet ("-", "1,"): kept in the editor until the save.
    b.pending = true;
    ok = true;
  } else if (ok) {
    b.pending = false;
  }
  writing_ = nullptr;
  if (!ok) {
    // writing_ is already cleared, so the refusing editor is updated too.
    load();  // refused (read-only, no row): the editor shows the stored value again
    return;
  }
  Q_EMIT edited(field);
}

bool RecordBinder::flush(QString* error) {
  for (Binding& b : bindings_) {
    // Only line bindings still holding pending text are tried again.
    if (!b.pending || !b.widget) continue;
    QString text = static_cast<QLineEdit*>(b.widget.data())->text();
    if (isNumber(b.field)) text.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!d_.setValue(b.field, text)) {
      // The user knows the field by its label, not by its column.
      if (error) *error = QStringLiteral("Ugyldig verdi for feltet %1: %2").arg(LabelText(b.label, b.field), text);
      // The first bad field stops the flush with the focus on it; later pending fields stay
      // pending.
      b.widget->setFocus();
      return false;
    }
    b.pending = false;
  }
  return true;
}

void RecordBinder::show(Binding& b) {
  // The editor being written is not overwritten by the reload its own value causes.
  if (!b.widget || b.widget == writing_) return;
  switch (b.kind) {
    case Kind::Line: {
      auto* e = static_cast<QLineEdit*>(b.widget.data());
      const QString t = textOf(b.field);
      // The editor being typed in keeps its cursor: only a different text is set.
      if (e->text() != t && !(b.pending && d_.isEditing())) e->setText(t);
      // Leaving edit mode drops the pending mark, and the next show sets the stored text.
      if (!d_.isEditing()) b.pending = false;
      const int i = d_.fieldIndex(b.field);
      // A text field takes no more than its column holds; a number's shown blanks and
      // decimals are not limited by its column.
      if (i >= 0 && d_.fields()[i].size > 0 && d_.fields()[i].kind == db::FieldKind::Text)
        e->setMaxLength(d_.fields()[i].size);
      if (isNumber(b.field)) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (fitWidths_) fitWidth(b);
      break;
    }
    case Kind::Memo: {
      auto* e = static_cast<QPlainTextEdit*>(b.widget.data());
      const QString t = textOf(b.field);
      if (e->toPlainText() != t) e->setPlainText(t);
      break;
    }
    case Kind::Check:
      // The box is checked only when the value equals the checked value; any other value, null
      // included, unchecks it.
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

// Check boxes and combos have no read-only mode, so they are disabled instead; labels never
// change.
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
