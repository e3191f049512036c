/*
 * Registers the print setup dialog with the shell under "PrintSetup", opened modally over the
 * active window, and removes it again.
 */
#include "print/ui/print_screens.h"

#include "print/ui/print_setup_form.h"
#include "shell/screen_registry.h"

#include <QApplication>

namespace bedrivo::print::ui {

void RegisterPrintScreens() {
  shell::RegisterScreen(QStringLiteral("PrintSetup"), [] {
    PrintSetupForm f(QApplication::activeWindow());
    f.exec();
  });
}

void UnregisterPrintScreens() { shell::UnregisterScreen(QStringLiteral("PrintSetup")); }

}  // namespace bedrivo::print::ui
