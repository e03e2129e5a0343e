#pragma once
// Warnings that a picture library raises while a file is read (libtiff's
// warning handler). The core shows nothing: it hands each warning to the
// handler the program installed, which shows it (the Qt layer as a message box
// captioned "<module> Warning"). Without a handler warnings are dropped.

#include <functional>
#include <string>

namespace velquor {

using ImageWarningHandler = std::function<void(const std::string& module, const std::string& text)>;

// Installs the process-wide handler (an empty one drops warnings); returns the previous one.
ImageWarningHandler SetImageWarningHandler(ImageWarningHandler handler);

// Passes one warning on; module is the library's module name ("TIFFLIB" when
// the library named none: the caller supplies that default).
void ReportImageWarning(const std::string& module, const std::string& text);

}  // namespace velquor
