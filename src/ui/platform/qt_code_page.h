#pragma once
// Qt's side of the 8-bit code page: bytes shown as a QString.

#include <QString>
#include <string_view>

namespace velquor {

QString FromCodePage(std::string_view bytes);

// Why an 8-bit document refuses a character its code page lacks.
QString CodePageRefusal(char16_t character);

}  // namespace velquor
