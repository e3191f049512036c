/*
 * Implements the program's dialog provider with Qt widgets. Each call first checks
 * ProgramEndRequested; once the program is ending it returns the default answer or no value
 * without opening a window. Otherwise a NormalCursor shows the arrow cursor for as long as the
 * dialog is open, and the window is parented to the active window. InstallWidgetDialogs registers
 * one function-local static provider, so the pointer handed to SetDialogProvider stays valid until
 * the program exits.
 */
#include "shell/ui/widget_dialogs.h"

#include "foundation/program_end.h"
#include "shell/ui/text_input_dialog.h"
#include "shell/ui/yes_no_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace bedrivo::ui {

namespace {
// The question is answered with the normal cursor, whatever long work set it to.
class NormalCursor {
 public:
  // Override cursors stack in Qt, so each instance pushes exactly one and its destructor pops that
  // same one, even when the dialog returns early.
  NormalCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~NormalCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// Once the program is ending no window may hold it up: questions take their default.
bool WidgetDialogProvider::AskYesNo(const QString& question, bool defaultYes) {
  // A question asked while the program ends answers itself with defaultYes.
  if (ProgramEndRequested()) return defaultYes;
  NormalCursor cursor;
  YesNoDialog dialog(question, defaultYes, QApplication::activeWindow());
  dialog.exec();
  return dialog.answer();
}

std::optional<QString> WidgetDialogProvider::AskText(const TextRequest& request) {
  if (ProgramEndRequested()) return std::nullopt;
  NormalCursor cursor;
  TextInputDialog dialog(request.caption, request.defaultText, request.masked, QApplication::activeWindow());
  // Cancel or Escape gives no value, which callers can tell apart from an accepted empty text.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.text();
}

std::optional<QString> WidgetDialogProvider::ChooseFolder(const QString& caption, const QString& start) {
  if (ProgramEndRequested()) return std::nullopt;
  NormalCursor cursor;
  const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
  // The directory dialog returns an empty string when cancelled; that becomes no value.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

void WidgetDialogProvider::ShowMessage(const QString& title, const QString& text) {
  if (ProgramEndRequested()) return;
  NormalCursor cursor;
  // A title of "FEIL", in any case, gets the critical icon; every other title gets the information
  // icon.
  const bool error = title.compare(QLatin1String("FEIL"), Qt::CaseInsensitive) == 0;
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void InstallWidgetDialogs() {
  // The function-local static outlives every caller, so the registered pointer never dangles;
  // calling this twice registers the same object again.
  static WidgetDialogProvider provider;
  SetDialogProvider(&provider);
}

}  // namespace bedrivo::ui
