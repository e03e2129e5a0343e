#pragma once
// A rectangle of pixels by its top-left corner and its size: where a control
// or a picture goes inside the area that holds it.

namespace velquor {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

}  // namespace velquor
