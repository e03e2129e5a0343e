#include "core/gamedata/document_kind.h"

#include "core/image/image_formats.h"
#include "core/platform/path_rules.h"
#include "core/tables/table_document.h"
#include "core/tables/table_scan.h"
#include "core/text/text_codec.h"

#include <string>

namespace velquor {

DocumentKind KindFromName(std::string_view name) {
    if (PaneFormatForPath(name) >= 0) return DocumentKind::Picture;
    if (HasExtension(name, ".txt")) return DocumentKind::Text;
    return DocumentKind::None;
}

DocumentKind ClassifyEntry(std::string_view name, std::string_view bytes) {
    const DocumentKind kind = KindFromName(name);
    if (kind != DocumentKind::Text) return kind;
    // An 8-bit file is tested where it lies; only a UTF-16 one is decoded first.
    const bool table = HasUtf16Mark(bytes) ? IsTableText(DecodeText(std::string(bytes))) : IsTableDocument<char>(bytes);
    return table ? DocumentKind::Table : DocumentKind::Text;
}

}  // namespace velquor
