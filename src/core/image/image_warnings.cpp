/*
 * One function-local static holds the installed callback: setting swaps in the new one and returns
 * the old, and reporting calls it only when it is not empty.
 */
#include "core/image/image_warnings.h"

#include <utility>

namespace velquor {

namespace {
ImageWarningHandler& Handler() {
    static ImageWarningHandler handler;
    return handler;
}
}  // namespace

ImageWarningHandler SetImageWarningHandler(ImageWarningHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void ReportImageWarning(const std::string& module, const std::string& text) {
    if (Handler()) Handler()(module, text);
}

}  // namespace velquor
