#pragma once
// The main window's register buttons and tool-panel items as data: caption, the rights
// that decide whether the item shows, and the screen it opens.
#include <QList>
#include <QString>

namespace bedrivo::shell {

struct ButtonRights {
  enum class Kind {
    None,           // always shown
    Letter,         // HasRight(key, letter)
    LetterAndMenu,  // HasRight(key, letter) and HasMenuRight(key)
    WebEdition,     // per-user "StandardNettleser" and a non-empty "BedrivoWEB"
  };
  Kind kind = Kind::None;
  QString key;
  QChar letter;
};

struct MainButton {
  QString caption;  // with its "&" shortcut, as shown
  QString name;     // object name of the button
  ButtonRights rights;
  QString screen;   // screen key (screen_registry.h); empty: handled by the main window
  QString hint;
};

// The register buttons, in the order the main window shows them.
const QList<MainButton>& RegisterButtons();
// The tool panel's items, in order.
const QList<MainButton>& ToolItems();
// The item with this object name, or nullptr.
const MainButton* FindMainButton(const QString& name);

// Whether the rights of the logged-in user (AppContext) let the item show. The web-edition
// rule reads the per-user settings.
bool ButtonAllowed(const ButtonRights& rights);

}  // namespace bedrivo::shell
