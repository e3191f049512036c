/*
 * A small dialog that owns a settings-server connection and mirrors it. The server's status signal
 * sets the text line, and its lamp signal repaints a round lamp. A 100 ms timer makes the lamp
 * blink while connecting. Closing through done() stops the timer and disconnects, and the
 * destructor disconnects as well.
 */
#include "shell/ui/settings_server_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bedrivo::ui {

SettingsServerForm::SettingsServerForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsServerForm"));
  setWindowTitle(QStringLiteral("Innstillingsserver"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  lamp_ = new QLabel(this);
  lamp_->setObjectName(QStringLiteral("Lamp"));
  lamp_->setFixedSize(18, 18);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setMinimumWidth(320);
  row->addWidget(lamp_);
  row->addWidget(status_, 1);
  layout->addLayout(row);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);

  connect(&server_, &db::SettingsServer::statusChanged, this, [this](const QString& t) {
    status_->setText(t);
    // repaint() paints at once instead of waiting for the event loop, so the line updates even
    // while a server call runs before exec().
    status_->repaint();
  });
  connect(&server_, &db::SettingsServer::lampChanged, this, [this] {
    paintLamp();
    lamp_->repaint();
  });
  // The lamp blinks while the connection is being made.
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    // The flag flips every 100 ms, so a connecting lamp alternates bright and dark every 200 ms;
    // in other states paintLamp ignores it.
    blink_ = !blink_;
    paintLamp();
  });
  timer_->start();
  paintLamp();
}

SettingsServerForm::~SettingsServerForm() { server_.Disconnect(); }

QColor SettingsServerForm::LampColor(db::SettingsServer::Lamp lamp) {
  switch (lamp) {
    case db::SettingsServer::Lamp::Connecting: return QColor(Qt::yellow);
    case db::SettingsServer::Lamp::Failed: return QColor(Qt::blue);
    case db::SettingsServer::Lamp::NoCompany: return QColor(Qt::red);
    case db::SettingsServer::Lamp::Ready: return QColor(Qt::green);
    case db::SettingsServer::Lamp::Off: break;
  }
  // Off, and any value outside the cases, gives grey.
  return QColor(Qt::gray);
}

void SettingsServerForm::paintLamp() {
  QColor c = LampColor(server_.lamp());
  if (server_.lamp() == db::SettingsServer::Lamp::Connecting && blink_) c = c.darker(150);
  // A border-radius of 9px on the fixed 18 by 18 label makes the lamp a circle.
  lamp_->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px; border: 1px solid #555;").arg(c.name()));
}

void SettingsServerForm::done(int result) {
  timer_->stop();
  server_.Disconnect();
  QDialog::done(result);
}

}  // namespace bedrivo::ui
