/*
 * Turns native paths, and tree paths after making them native, into shown text with Qt's file-name
 * decoding.
 */
#include "ui/platform/shown_path.h"

#include "core/platform/native_path.h"

#include <QFile>

namespace velquor {

QString ShownPath(const std::string& nativePath) {
    return QFile::decodeName(QByteArray::fromStdString(ShownNativePath(nativePath)));
}

QString ShownTreePath(const std::string& treePath) { return ShownPath(ToNativePath(treePath)); }

}  // namespace velquor
