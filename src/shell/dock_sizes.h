#pragma once
// The main window's two docking areas (below and to the right): the size rules as plain
// functions. An area of 1 pixel is collapsed; the remembered sizes (0 while collapsed) are
// what window placement subtracts from the work-area frame.
#include <QPoint>
#include <QSize>

namespace bedrivo::shell {

struct DockSizes {
  int bottom = 1;  // height of the bottom area in pixels
  int right = 1;   // width of the right area
  int rememberedBottom = 0;
  int rememberedRight = 0;
};

// At show: the stored "BottomDockHeight"/"RightDockWidth" when positive, else 1; a size
// above 1 is remembered.
DockSizes DocksFromSettings(int bottomDockHeight, int rightDockWidth);
// "Vis dokkingvindu": collapsed docks open to fill what the work area has beyond
// 1280 x 728 (250 when that is 10 pixels or less); open docks collapse.
DockSizes ToggleDocks(const DockSizes& current, const QSize& workArea);
// A window docked below: an area under 50 pixels grows to 250.
int BottomHeightForDockedWindow(int currentHeight);
// Splitters are drawn bevelled only while the bottom area is higher than 1 pixel.
inline bool DockSplittersBevelled(int bottomHeight) { return bottomHeight > 1; }

// The always-on-top bar at the right end of the work-area frame: left = frame left + frame
// width - bar width, top = frame top; a frame width under 300 means the work-area width.
QPoint OverBarPosition(int frameLeft, int frameTop, int frameWidth, int workAreaWidth, int barWidth);

}  // namespace bedrivo::shell
