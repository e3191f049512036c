/*
 * Shows a yes/no question. answer_ starts at the default and is overwritten by "&Ja" or "&Nei".
 * Both buttons close the dialog as accepted. Only Escape or the close box reject it, and that
 * resets answer_ to the default. On show the dialog sizes itself, centres through CentreDialog and
 * focuses the default button.
 */
#include "shell/ui/yes_no_dialog.h"

#include "foundation/app_context.h"
#include "foundation/window_geometry.h"
#include "shell/ui/window_placement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

YesNoDialog::YesNoDialog(const QString& question, bool defaultYes, QWidget* parent)
    : QDialog(parent), default_(defaultYes), answer_(defaultYes) {
  setWindowTitle(QStringLiteral("?"));
  setObjectName(QStringLiteral("YesNoForm"));
  text_ = new QLabel(question, this);
  text_->setWordWrap(true);
  text_->setMinimumWidth(280);
  yes_ = new QPushButton(QStringLiteral("&Ja"), this);
  no_ = new QPushButton(QStringLiteral("&Nei"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes_);
  buttons->addWidget(no_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
  (defaultYes ? yes_ : no_)->setDefault(true);
  connect(yes_, &QPushButton::clicked, this, [this] {
    answer_ = true;
    // "&Nei" also closes as accepted; the answer is carried by answer_, not by the dialog's result
    // code.
    done(QDialog::Accepted);
  });
  connect(no_, &QPushButton::clicked, this, [this] {
    answer_ = false;
    done(QDialog::Accepted);
  });
  // Escape and the close box land here: the default answer.
  connect(this, &QDialog::rejected, this, [this] { answer_ = default_; });
}

void YesNoDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The size has to be final before centring; otherwise CentreDialog would centre the size the
  // dialog had before the text was laid out.
  adjustSize();
  CentreDialog(this);
  (default_ ? yes_ : no_)->setFocus();
}

}  // namespace bedrivo::ui
