/*
 * Turns the client size into the tree's, viewers' and text view's rectangles and the selector's
 * and label's positions, all measured from a third of the width.
 */
#include "app/layout_rules.h"

#include <algorithm>

namespace velquor {

MainWindowLayout ComputeMainWindowLayout(int clientWidth, int clientHeight) {
    const int w = clientWidth;
    const int h = clientHeight;
    // For a width of 900, t is 300: the tree is 275 wide from 10, the viewers start at 305 and are
    // 585 wide.
    const int t = w / 3;
    auto rect = [](int left, int top, int width, int height) {
        return ControlRect{left, top, std::max(width, 0), std::max(height, 0)};
    };
    MainWindowLayout layout;
    layout.tree = rect(10, 35, t - 25, h - 45);
    layout.viewer = rect(t + 5, 70, w - t - 15, h - 80);
    layout.textView = rect(t + 5, 35, w - t - 15, h - 45);
    layout.selectorLeft = 2 * t + 5;
    layout.labelRight = 2 * t - 5;
    layout.labelTop = 37;
    return layout;
}

}  // namespace velquor
