/*
 * A modal line-input dialog whose caption titles it and labels the line. Ok or Enter accepts. A
 * checkable keyboard button shows an on-screen KeyPad that types into the line. The layout is
 * fixed-size, so the dialog grows and shrinks with the pad, and the caller reads text() after
 * exec().
 */
#include "shell/ui/text_input_dialog.h"

#include "foundation/app_context.h"
#include "foundation/window_geometry.h"
#include "shell/ui/window_placement.h"
#include "shell/ui/key_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

TextInputDialog::TextInputDialog(const QString& caption, const QString& defaultText, bool masked, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("InputForm"));
  setWindowTitle(caption);
  label_ = new QLabel(caption, this);
  edit_ = new QLineEdit(defaultText, this);
  edit_->setMinimumWidth(300);
  if (masked) edit_->setEchoMode(QLineEdit::Password);
  // The default text is selected so the first key typed replaces it.
  edit_->selectAll();
  label_->setBuddy(edit_);
  ok_ = new QPushButton(QStringLiteral("O&k"), this);
  cancel_ = new QPushButton(QStringLiteral("&Avbryt"), this);
  ok_->setDefault(true);
  keyboard_ = new QToolButton(this);
  keyboard_->setObjectName(QStringLiteral("Tastatur"));
  keyboard_->setToolTip(QStringLiteral("Tastatur"));
  keyboard_->setText(QStringLiteral("Tastatur"));
  keyboard_->setCheckable(true);
  // NoFocus keeps focus on the line when the button is clicked.
  keyboard_->setFocusPolicy(Qt::NoFocus);
  pad_ = new KeyPad(this);
  pad_->setTarget(edit_);
  pad_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(keyboard_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
  layout->addWidget(pad_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(keyboard_, &QToolButton::toggled, this, [this](bool on) {
    pad_->setVisible(on);
    edit_->setFocus();
  });
  // The pad's Enter accepts like Ok.
  connect(pad_, &KeyPad::enterPressed, this, &QDialog::accept);
}

QString TextInputDialog::text() const { return edit_->text(); }

void TextInputDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The dialog is sized and centred each time it is shown, then the line takes focus and its text
  // is selected again.
  adjustSize();
  CentreDialog(this);
  edit_->setFocus();
  edit_->selectAll();
}

}  // namespace bedrivo::ui
