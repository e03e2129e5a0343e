/*
 * Joins a count and its noun, using the singular only for exactly 1: 0 gives "0 hits".
 */
#include "ui/platform/counted_text.h"

namespace velquor {

QString CountedText(std::uint64_t count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

}  // namespace velquor
