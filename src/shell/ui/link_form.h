#pragma once
// The related-records chooser: a small modal window 10 pixels from the top of the screen,
// headed "TILKNYTNINGER TIL:" and the record's heading, with one entry per code of the
// code text (shell/link_entries.h). Choosing an entry's text or picture closes it with the
// entry's number; the close picture gives 0.
#include <QDialog>
#include <QString>

class QLabel;
class QToolButton;

namespace bedrivo::ui {

class LinkForm : public QDialog {
  Q_OBJECT
 public:
  LinkForm(const QString& codes, const QString& heading, QWidget* parent = nullptr);
  // The entry chosen: 1 to 9, 10 for "A"; 0 when closed.
  int choice() const { return choice_; }
  QLabel* headingLabel() const { return heading_; }
  QToolButton* closeImage() const { return close_; }
  // The text and picture buttons of the entries, in the order shown.
  const QList<QToolButton*>& entryTexts() const { return texts_; }
  const QList<QToolButton*>& entryPictures() const { return pictures_; }
  void choose(int number);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* heading_ = nullptr;
  QToolButton* close_ = nullptr;
  QList<QToolButton*> texts_, pictures_;
  int choice_ = 0;
};

// Shows the chooser modally and returns the entry chosen (0 when closed).
int ShowLinkForm(const QString& codes, const QString& heading, QWidget* parent = nullptr);

}  // namespace bedrivo::ui
