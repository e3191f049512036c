/*
 * Builds a frameless modal dialog. At the top is a fixed 81-pixel header holding the title, the
 * heading and a close button. Below it is a grid with one row per entry that shell::LinkEntries
 * returns for the code text, each row made of a picture button and a text button. Every button
 * ends in choose, which stores the number and closes the dialog: accepted for a nonzero number,
 * rejected for 0. The size is fixed from shell::LinkFormHeight for the entry count, showEvent
 * centres the window at shell::kLinkFormTop below the screen's top, and ShowLinkForm builds, runs
 * and reads it in one call.
 */
#include "shell/ui/link_form.h"

#include "shell/link_entries.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

// 4 to 7 share one icon; any other number, including 10 and 0, gets the warning icon.
QStyle::StandardPixmap pictureOf(int number) {
  switch (number) {
    case 1: return QStyle::SP_FileIcon;
    case 2: return QStyle::SP_DriveHDIcon;
    case 3: return QStyle::SP_FileDialogDetailedView;
    case 4: case 5: case 6: case 7: return QStyle::SP_FileDialogContentsView;
    case 8: return QStyle::SP_FileDialogListView;
    case 9: return QStyle::SP_ComputerIcon;
    default: return QStyle::SP_MessageBoxWarning;
  }
}

}  // namespace

LinkForm::LinkForm(const QString& codes, const QString& heading, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LinkForm"));
  setWindowTitle(QStringLiteral("TILKNYTNINGER TIL:"));
  setWindowFlag(Qt::FramelessWindowHint, true);
  setModal(true);

  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("TILKNYTNINGER TIL:"), this);
  title->setObjectName(QStringLiteral("TitleLabel"));
  heading_ = new QLabel(heading, this);
  heading_->setObjectName(QStringLiteral("HeadingLabel"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  heading_->setFont(bold);
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("CloseImage"));
  close_->setText(QStringLiteral("Lukk"));
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close_->setAutoRaise(true);
  top->addWidget(title);
  top->addWidget(heading_, 1);
  top->addWidget(close_, 0, Qt::AlignTop);
  // The close button chooses 0, which rejects the dialog.
  connect(close_, &QToolButton::clicked, this, [this] { choose(0); });

  auto* entries = new QGridLayout;
  entries->setContentsMargins(0, 0, 0, 0);
  entries->setVerticalSpacing(0);
  const QList<shell::LinkEntry> list = shell::LinkEntries(codes);
  for (int i = 0; i < list.size(); ++i) {
    const shell::LinkEntry& e = list[i];
    auto* picture = new QToolButton(this);
    // Object names carry the entry number, so entry 3 gives "Picture3" and "Entry3".
    picture->setObjectName(QStringLiteral("Picture%1").arg(e.number));
    picture->setIcon(style()->standardIcon(pictureOf(e.number)));
    picture->setIconSize(QSize(48, 48));
    picture->setFixedSize(60, 65);
    picture->setAutoRaise(true);
    auto* text = new QToolButton(this);
    text->setObjectName(QStringLiteral("Entry%1").arg(e.number));
    text->setText(e.caption);
    text->setFixedHeight(65);
    text->setAutoRaise(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    entries->addWidget(picture, i, 0);
    entries->addWidget(text, i, 1);
    // The number is copied out because the lambdas outlive the list; they capture this int by
    // value instead of a reference into it.
    const int number = e.number;
    connect(picture, &QToolButton::clicked, this, [this, number] { choose(number); });
    connect(text, &QToolButton::clicked, this, [this, number] { choose(number); });
    texts_ << text;
    pictures_ << picture;
  }

  auto* header = new QWidget(this);
  header->setFixedHeight(81);
  header->setLayout(top);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header);
  layout->addLayout(entries);
  // The width is always 300 and only the height depends on the number of entries.
  setFixedSize(300, shell::LinkFormHeight(static_cast<int>(list.size())));
}

void LinkForm::choose(int number) {
  choice_ = number;
  // The exec result tells a close (Rejected) from a choice (Accepted); choice_ holds which entry
  // was chosen.
  done(number == 0 ? QDialog::Rejected : QDialog::Accepted);
}

void LinkForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Falls back to the primary screen, and then to a 1024 by 768 area when no screen exists at all.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // Placed after the base showEvent, once the fixed size applies. On a 1920-wide screen at x 0 the
  // left edge is (1920 - 300) / 2 = 810.
  move(area.x() + (area.width() - width()) / 2, area.y() + shell::kLinkFormTop);
}

int ShowLinkForm(const QString& codes, const QString& heading, QWidget* parent) {
  // exec blocks until the dialog ends. Escape rejects without going through choose, so choice
  // stays at its initial 0.
  LinkForm form(codes, heading, parent);
  form.exec();
  return form.choice();
}

}  // namespace bedrivo::ui
