#pragma once
// Where the main window's controls go for a given client size.

namespace velquor {

struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlRect&) const = default;
};

struct MainWindowLayout {
    ControlRect tree;
    ControlRect viewer;  // the picture pane and every grid
    ControlRect textView;
    int selectorLeft = 0;  // the table selector keeps its own size
    int labelRight = 0;    // the label keeps its own size and ends here
    int labelTop = 0;
};

// The tree takes the left third; viewers fill the rest with 10-pixel margins.
// Sizes that come out below zero count as zero.
MainWindowLayout ComputeMainWindowLayout(int clientWidth, int clientHeight);

}  // namespace velquor
