#pragma once
// Steps both shop screens take on show: the document screens that share the line query are
// closed (their context ids cleared) before the query shows counter sales.
class QWidget;

namespace bedrivo::shop::ui {

void CloseDocumentScreens();

}  // namespace bedrivo::shop::ui
