#pragma once
// What the archive originals tell about references, inferred from them each
// time: every table's row headings, and which columns refer to a table. A
// column refers to a table when its values (at least three distinct, no
// numbers, empty cells aside) are all row headings of that one other table;
// only row headings are targets, so two columns that merely share values are
// no reference, and a column that repeats each row's own heading (a label of
// the row) refers to nothing. Where the game reads a changed loose copy of a
// document, its row headings are looked up in that copy (so a row a mod adds
// is a target).
//
// Row headings and values are kept as 64-bit hashes of their characters
// (CellHash): an original of any size costs eight bytes a row.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velquor {

class CCheckedDocument;

// At least this many distinct values make a column a reference or a key.
inline constexpr std::size_t kFewestDistinctValues = 3;

class CReferenceIndex {
public:
    using DocumentId = std::uint32_t;
    static constexpr std::uint32_t kNoTable = static_cast<std::uint32_t>(-1);

    struct Table {
        DocumentId document = 0;
        std::u16string name;
        std::size_t occurrence = 0;
        std::vector<std::uint64_t> rowHeadings;  // the empty heading left out; sorted by InferReferences
        std::uint32_t firstColumn = 0, endColumn = 0;
    };
    struct Column {
        std::uint32_t table = 0;
        std::u16string heading;
        std::size_t headingOccurrence = 0;
        std::size_t index = 0;               // its place in the original's table
        std::vector<std::uint64_t> values;   // sorted, distinct
        std::vector<std::uint32_t> targets;  // the tables it refers to, once inferred
    };

    // The tables of one archive original (its text, 8-bit or UTF-16 units).
    // A document is added once; adding it again changes nothing.
    void AddOriginal(DocumentId document, std::string_view text);
    void AddOriginal(DocumentId document, std::u16string_view text);
    bool HasOriginal(DocumentId document) const { return m_documents.count(document) > 0; }

    // Once every original is in: the tables each column refers to.
    void InferReferences();

    // The game reads a changed loose copy of the document: its row headings
    // are the targets from now on (a table it lacks has none).
    void SetReadCopy(DocumentId document, const CCheckedDocument& copy);
    // The game reads the document as the original is again.
    void DropReadCopy(DocumentId document) { m_readCopies.erase(document); }
    bool HasReadCopy(DocumentId document) const { return m_readCopies.count(document) > 0; }
    // Some column of the document's original refers to a table.
    bool HasReferences(DocumentId document) const;

    // The column of an original's table that refers to tables, or nullptr.
    const Column* FindReference(DocumentId document, std::u16string_view table, std::size_t tableOccurrence,
                                std::u16string_view heading, std::size_t headingOccurrence) const;
    const Table& TableAt(std::uint32_t table) const { return m_tables[table]; }
    std::size_t TableCount() const { return m_tables.size(); }
    // The copy the game reads of that table holds it, and (below) holds a row of that heading.
    bool IsTableRead(std::uint32_t table) const;
    bool IsRowHeadingRead(std::uint32_t table, std::uint64_t heading) const;

    // The references of documents the game reads as the originals are (no
    // changed loose copy) that lead nowhere now: a target's copy lost a row.
    std::vector<const Column*> ReferencesBrokenByCopies() const;

private:
    template <class Ch>
    void Add(DocumentId document, std::basic_string_view<Ch> text);
    const std::vector<std::uint64_t>* ReadHeadings(std::uint32_t table) const;

    std::vector<Table> m_tables;
    std::vector<Column> m_columns;
    std::unordered_map<DocumentId, std::pair<std::uint32_t, std::uint32_t>> m_documents;  // its tables
    // A changed copy's row headings, by table name and occurrence.
    std::unordered_map<DocumentId, std::map<std::pair<std::u16string, std::size_t>, std::vector<std::uint64_t>>>
        m_readCopies;
};

}  // namespace velquor
