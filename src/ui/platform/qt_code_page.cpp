/*
 * Turns 8-bit code-page bytes into a QString with one UTF-16 unit per byte, so the string is sized
 * to the byte count up front. Also words the refusal for a character the code page lacks.
 */
#include "ui/platform/qt_code_page.h"

#include "core/platform/code_page.h"

namespace velquor {

QString FromCodePage(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(CodePageToUnicode(static_cast<unsigned char>(b)));
    return text;
}

QString CodePageRefusal(char16_t character) {
    return QStringLiteral(
               "The character %1 cannot be stored: this file is 8-bit text, and its code page has no such character.")
        .arg(QString(QChar(character)));
}

}  // namespace velquor
