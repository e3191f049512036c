#pragma once
// The printing windows the settings window opens: "PrintSetup" ("Utskrift").
namespace bedrivo::print::ui {

void RegisterPrintScreens();
void UnregisterPrintScreens();

}  // namespace bedrivo::print::ui
