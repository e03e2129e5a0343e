#include "ui/platform/qt_code_page.h"

#include "core/platform/code_page.h"

namespace velquor {

QString FromCodePage(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) *out++ = QChar(CodePageToUnicode(static_cast<unsigned char>(b)));
    return text;
}

}  // namespace velquor
