/*
 * Pure size arithmetic for the two dock areas, with no window access: callers pass in stored
 * settings or work-area sizes and apply the DockSizes they get back.
 */
#include "shell/dock_sizes.h"

namespace bedrivo::shell {

DockSizes DocksFromSettings(int bottomDockHeight, int rightDockWidth) {
  DockSizes d;
  d.bottom = bottomDockHeight > 0 ? bottomDockHeight : 1;
  d.right = rightDockWidth > 0 ? rightDockWidth : 1;
  d.rememberedBottom = d.bottom > 1 ? d.bottom : 0;
  d.rememberedRight = d.right > 1 ? d.right : 0;
  return d;
}

DockSizes ToggleDocks(const DockSizes& current, const QSize& workArea) {
  DockSizes d;
  if (current.rememberedBottom <= 0) {
    // Only rememberedBottom decides between opening and collapsing. A 1920 x 1080 work area opens
    // to bottom 1080 - 731 = 349 and right 1920 - 1283 = 637; a height of 738 or less leaves a
    // margin of 10 or less and gives 250.
    d.bottom = workArea.height() - 728 > 10 ? workArea.height() - 731 : 250;
    d.right = workArea.width() - 1280 > 10 ? workArea.width() - 1283 : 250;
    d.rememberedBottom = d.bottom;
    d.rememberedRight = d.right;
  } else {
    d.bottom = 1;
    d.right = 1;
    d.rememberedBottom = 0;
    d.rememberedRight = 0;
  }
  return d;
}

int BottomHeightForDockedWindow(int currentHeight) { return currentHeight < 50 ? 250 : currentHeight; }

QPoint OverBarPosition(int frameLeft, int frameTop, int frameWidth, int workAreaWidth, int barWidth) {
  const int width = frameWidth < 300 ? workAreaWidth : frameWidth;
  // Example: frame left 0, frame width 1920 and bar width 200 put the bar at x = 1720.
  return QPoint(frameLeft + width - barWidth, frameTop);
}

}  // namespace bedrivo::shell
