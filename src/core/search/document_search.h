#pragma once
// The search of one text file: every cell of a table document (headings
// included), or every line of any other text, as the window shows them.

#include "core/search/search_hit.h"

#include <string>
#include <string_view>

namespace velquor {

class CSearchPattern;

// Searches a ".txt" file's bytes, reporting each matching cell or line once,
// in file order, with treePath. Lines are those of the text view: a line
// ends at CR LF, a lone CR or LF, and in UTF-16 text also at U+2029, U+FDD0
// and U+FDD1; after the last line end an empty last line follows. False when
// the sink stopped the search.
bool SearchDocument(const std::string& treePath, std::string_view bytes, CSearchPattern& pattern, CSearchSink& sink);

}  // namespace velquor
