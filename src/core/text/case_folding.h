#pragma once
// The simple case folding that comparisons and searches ignoring case share.

namespace velquor {

// The lower-case form of the letters the game's texts are written in: Latin
// (with its accented letters), Greek and Cyrillic. Other characters stand for
// themselves.
char16_t FoldCase(char16_t c);

}  // namespace velquor
