#pragma once
// Qt's side of the 8-bit code page: bytes to QString and back.

#include <QString>
#include <string>
#include <string_view>

namespace velquor {

QString FromCodePage(std::string_view bytes);

// The bytes that show as text. Characters the code page lacks become '?', and
// lossless (when given) is set to false.
std::string ToCodePage(const QString& text, bool* lossless = nullptr);

}  // namespace velquor
