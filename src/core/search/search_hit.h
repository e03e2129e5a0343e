#pragma once
// What a search finds, and the receiver it reports to.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquor {

enum class HitKind { Cell, Line };

// One cell of a table document, or one line of another text, that matches.
struct SearchHit {
    std::string treePath;  // the file's: an archive entry's runs through its archive
    HitKind kind = HitKind::Cell;
    // Cells: the table (in file order) and the cell, in the table's own
    // numbering (row 0 holds the column headings, column 0 the row headings).
    std::size_t table = 0;
    std::u16string tableName;
    std::size_t row = 0;
    std::size_t column = 0;
    std::u16string rowHeading;
    std::u16string columnHeading;
    // Lines: counted from 1, as the text view counts them.
    std::size_t line = 0;
    std::u16string text;  // the whole cell or line
    // The first match in text, in its UTF-16 units (a match of the empty text has length 0).
    std::size_t matchBegin = 0;
    std::size_t matchLength = 0;

    // The file's counterpart: an archive entry's loose copy, or the entry a
    // loose copy overrides; empty when there is none.
    std::string counterpartTreePath;
    // The game reads this file (false for an archive original hidden by its loose copy).
    bool gameReads = true;
};

// Receives a search's findings on the thread that searches.
class CSearchSink {
public:
    virtual ~CSearchSink() = default;
    // One hit, in tree order (files), then file order; false stops the search.
    virtual bool Found(SearchHit hit) = 0;
    // Asked between files and every few thousand cells or lines; true stops the search.
    virtual bool Stopped() { return false; }
    // What is to be searched, once the data folder has been gone through.
    virtual void Planned(std::uint64_t /*files*/, std::uint64_t /*bytes*/) {}
    // How much has been searched so far.
    virtual void Progress(std::uint64_t /*files*/, std::uint64_t /*bytes*/) {}
    // A file or archive that could not be searched, and why.
    virtual void Skipped(const std::string& /*treePath*/, const std::string& /*reason*/) {}
};

}  // namespace velquor
