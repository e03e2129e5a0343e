#pragma once
// Which viewer shows a file: decided from the entry's name and, for text
// files, from its bytes.

#include <string_view>

namespace velquor {

enum class DocumentKind { None, Picture, Table, Text };

// As far as the name tells: Picture for the picture pane's extensions, Text
// for ".txt" (a table document or plain text, which only its bytes tell), and
// None for every other name, folders and archives included.
DocumentKind KindFromName(std::string_view name);

// A ".txt" file holding both "TableStart" and "ColumnHeadingsStart" (in its
// own encoding, 8-bit or UTF-16) is a table document; any other ".txt" file is
// plain text. Other names: as KindFromName.
DocumentKind ClassifyEntry(std::string_view name, std::string_view bytes);

}  // namespace velquor
