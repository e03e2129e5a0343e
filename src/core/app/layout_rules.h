#pragma once
// Where the main window's controls go for a given client size.

#include "core/platform/pixel_rect.h"

namespace velquor {

struct MainWindowLayout {
    PixelRect tree;
    PixelRect viewer;  // the picture pane and every grid
    PixelRect textView;
    PixelRect banner;      // the line above the document, when it is shown
    int selectorLeft = 0;  // the table selector keeps its own size
    int labelRight = 0;    // the label keeps its own size and ends here
    int labelTop = 0;
    int selectorTop = 0;
};

struct LayoutOptions {
    // Where the document area begins, when the user has moved the split
    // between the tree and the document; the left third of the window otherwise.
    int split = -1;
    // The height of the line above the document, 0 when none is shown: the
    // document area moves down by as much.
    int bannerHeight = 0;
};

// The tree takes the left third; viewers fill the rest with 10-pixel margins.
// Sizes that come out below zero count as zero.
MainWindowLayout ComputeMainWindowLayout(int clientWidth, int clientHeight, const LayoutOptions& options = {});

}  // namespace velquor
