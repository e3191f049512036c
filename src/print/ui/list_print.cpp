/*
 * Runs PrintNow for the prepared list behind a window-modal progress dialog, feeding it through a
 * list-progress callback, and tells the user when the run was cancelled.
 */
#include "print/ui/list_print.h"

#include "print/list_progress.h"
#include "print/ui/print_now.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>

namespace bedrivo::print {

bool PrintListNow(QWidget* parent) {
  QProgressDialog progress(QStringLiteral("Skriver ut listen ..."), QStringLiteral("Avbryt"), 0, 0, parent);
  progress.setWindowTitle(QStringLiteral("Utskrift"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(400);  // short lists print without a window
  // The maximum is set on the first report of a new total; processEvents repaints the dialog and
  // lets "Avbryt" be clicked, and returning false stops the list.
  SetListProgress([&progress](int done, int total) {
    if (progress.maximum() != total) progress.setMaximum(total);
    progress.setValue(done);
    QApplication::processEvents();
    return !progress.wasCanceled();
  });
  const bool ok = PrintNow(parent);
  // Cleared before returning, because the callback refers to this function's local dialog.
  SetListProgress({});
  progress.reset();
  if (ListCancelled()) {
    QMessageBox::information(parent, QStringLiteral("Utskrift"), QStringLiteral("Utskriften ble avbrutt."));
    return false;
  }
  return ok;
}

}  // namespace bedrivo::print
