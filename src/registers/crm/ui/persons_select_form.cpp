/*
 * Shows a dialog of persons as check boxes and wraps it into a reusable picker. load() fetches the
 * choices for a persons string and shows one checkable item per choice. result() reads the check
 * states back by position and builds the new string with PersonsFromChoices and the previous
 * string. choose() calls load, the modal exec and result in that order, restoring and saving the
 * window placement around exec. ConnectPersonsButton ties this picker to a record form's
 * "ChoosePersons" button.
 */
#include "registers/crm/ui/persons_select_form.h"

#include "foundation/app_context.h"
#include "shell/ui/record_form.h"
#include "shell/ui/window_placement.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::crm::ui {

PersonsSelectForm::PersonsSelectForm(db::Connection& connection, QWidget* parent)
    : QDialog(parent), c_(connection) {
  setObjectName(QStringLiteral("PersonsSelectForm"));
  setWindowTitle(QStringLiteral("Velg ansatte ..."));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Involverte"), this));
  list_ = new QListWidget(this);
  layout->addWidget(list_, 1);
  take_ = new QPushButton(QStringLiteral("Hent personer"), this);
  layout->addWidget(take_);
  connect(take_, &QPushButton::clicked, this, &QDialog::accept);
}

void PersonsSelectForm::load(const QString& persons) {
  // The input is kept because result() passes it to PersonsFromChoices.
  previous_ = persons;
  choices_ = LoadPersonChoices(c_, persons);
  list_->clear();
  for (const PersonChoice& p : choices_) {
    auto* item = new QListWidgetItem(p.text(), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(p.checked ? Qt::Checked : Qt::Unchecked);
  }
}

QString PersonsSelectForm::result() const {
  QList<PersonChoice> now = choices_;
  // Items are matched to choices by index, which relies on load() adding them in choice order. The
  // loop stops at the shorter of the two lists.
  for (int i = 0; i < now.size() && i < list_->count(); ++i) now[i].checked = list_->item(i)->checkState() == Qt::Checked;
  return PersonsFromChoices(now, previous_);
}

std::optional<QString> PersonsSelectForm::choose(const QString& persons) {
  load(persons);
  const QSize size = this->size();
  ::bedrivo::ui::RestoreWindowPlacement(this, QStringLiteral("PersonsSelectForm"), App().window.WindowMode);
  // The size taken before restoring is put back, so only the saved position takes effect.
  resize(size);  // the position comes back, not the size
  const int answer = exec();
  ::bedrivo::ui::SaveWindowPlacement(this, QStringLiteral("PersonsSelectForm"), App().window.WindowMode);
  // Cancel or close gives nullopt, so a caller can tell it apart from any string result.
  if (answer != QDialog::Accepted) return std::nullopt;
  return result();
}

PersonsPicker PersonsPickerWindow(db::Connection& connection, QWidget* parent) {
  // The connection is captured by reference and must outlive the picker. Each call builds a fresh
  // dialog that is destroyed when choose() returns.
  return [&connection, parent](const QString& persons) {
    PersonsSelectForm form(connection, parent);
    return form.choose(persons);
  };
}

void ConnectPersonsButton(bedrivo::ui::RecordForm& form, db::Connection& connection) {
  // A form without a "ChoosePersons" button gets no connection. With &form as context, Qt drops
  // the connection when the form is destroyed.
  if (QToolButton* b = form.fieldButton(QStringLiteral("ChoosePersons")))
    QObject::connect(b, &QToolButton::clicked, &form, [&form, &connection] {
      ChoosePersons(form.dataset(), PersonsPickerWindow(connection, &form));
    });
}

}  // namespace bedrivo::crm::ui
