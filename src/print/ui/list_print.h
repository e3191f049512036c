#pragma once
// Printing a prepared list printout from a list screen: PrintNow with a progress window
// that can stop a long list.
class QWidget;

namespace bedrivo::print {

// PrintNow for the current printout with a progress window ("Avbryt" stops it; the user
// is told). False when cancelled, stopped or failed.
bool PrintListNow(QWidget* parent);

}  // namespace bedrivo::print
