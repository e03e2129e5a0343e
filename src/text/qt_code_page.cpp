/*
 * Converts between 8-bit code page bytes and QString, one byte per UTF-16 unit in each direction.
 */
#include "text/qt_code_page.h"

#include "text/code_page.h"

namespace velquor {

QString FromCodePage(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(CodePageToUnicode(static_cast<unsigned char>(b)));
    return text;
}

std::string ToCodePage(const QString& text, bool* lossless) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    bool allFit = true;
    for (QChar c : text) {
        if (auto byte = UnicodeToCodePage(c.unicode())) {
            bytes += static_cast<char>(*byte);
        } else {
            // A unit the code page lacks still takes one byte, so the byte count stays equal to
            // the text's length.
            bytes += '?';
            allFit = false;
        }
    }
    if (lossless) *lossless = allFit;
    return bytes;
}

}  // namespace velquor
