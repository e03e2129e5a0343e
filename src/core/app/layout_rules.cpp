#include "core/app/layout_rules.h"

#include <algorithm>

namespace velquor {

MainWindowLayout ComputeMainWindowLayout(int clientWidth, int clientHeight, const LayoutOptions& options) {
    const int w = clientWidth;
    const int h = clientHeight;
    const int t = options.split >= 0 ? options.split : w / 3;
    const int b = std::max(options.bannerHeight, 0);
    auto rect = [](int left, int top, int width, int height) {
        return PixelRect{left, top, std::max(width, 0), std::max(height, 0)};
    };
    MainWindowLayout layout;
    layout.tree = rect(10, 35, t - 25, h - 45);
    layout.viewer = rect(t + 5, 70 + b, w - t - 15, h - 80 - b);
    layout.textView = rect(t + 5, 35 + b, w - t - 15, h - 45 - b);
    layout.banner = rect(t + 5, 35, w - t - 15, b > 5 ? b - 5 : 0);
    // The selector begins halfway across the document area: at two thirds
    // of the window while the tree keeps its third.
    const int middle = options.split >= 0 ? t + (w - t) / 2 : 2 * t;
    layout.selectorLeft = middle + 5;
    layout.labelRight = middle - 5;
    layout.labelTop = 37 + b;
    layout.selectorTop = 35 + b;
    return layout;
}

}  // namespace velquor
