#pragma once
// Qt's side of the 8-bit code page: bytes shown as a QString.

#include <QString>
#include <string_view>

namespace velquor {

QString FromCodePage(std::string_view bytes);

}  // namespace velquor
