/*
 * Adds to the common staff record a "Brukertilgang" command that first leaves the current row and
 * then asks for the access screen. It also hooks the mail and home-page field buttons, found by
 * their captions.
 */
#include "access/ui/user_data_form.h"

#include "comm/web_address.h"
#include "comm/compose_mail.h"
#include "db/rights.h"
#include "registers/staff/staff_register.h"
#include "db/dataset.h"
#include "db/rights.h"

#include <QAction>
#include <QToolButton>

namespace bedrivo::access::ui {

UserDataForm::UserDataForm(db::Dataset& users, QWidget* parent) : RecordForm(staff::StaffRegister(), users, parent) {
  access_ = new QAction(QStringLiteral("Brukertilgang"), this);
  connect(access_, &QAction::triggered, this, [this] {
    // If leaveRow fails, for example on an unsaved or refused row, the access screen stays closed.
    if (leaveRow()) Q_EMIT accessRequested();
  });
  addCommand(access_);
  // A message to the user (also without an address: the sender types one), and the
  // desktop's browser.
  connect(fieldButton(QString::fromUtf8(staff::kSendMailButton)), &QToolButton::clicked, this, [this] {
    comm::ComposeMail(dataset().value(QStringLiteral("email")).toString().trimmed(), QString(), QString(), QString());
  });
  connect(fieldButton(QString::fromUtf8(staff::kOpenHomepageButton)), &QToolButton::clicked, this, [this] {
    const QString page = dataset().value(QStringLiteral("homepage")).toString().trimmed();
    // An empty home page opens nothing.
    if (!page.isEmpty()) comm::OpenWebAddress(page);
  });
  updateButtons();
}

void UserDataForm::updateButtons() {
  RecordForm::updateButtons();
  // The command shows only to administrators of "users".
  if (access_) access_->setVisible(db::CanAdmin(QStringLiteral("users")));
}

}  // namespace bedrivo::access::ui
