#pragma once
// A table document opened for editing. It keeps the file's text and, for each
// table, where its rows lie; cells are read from the text when asked for and
// edits are kept beside it. Saving keeps everything the user did not edit byte
// for byte: text outside the tables, their order, their marker lines and every
// unedited row. An edited row is written in the writer's form in its own place.

#include "core/text/text_codec.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace velquor {

// A text is shown as tables when it holds both "TableStart" and "ColumnHeadingsStart".
bool IsTableText(const TextContent& content);

class CTableDocument {
public:
    // The tables of a text read from a file.
    static std::unique_ptr<CTableDocument> Read(TextContent content);

    virtual ~CTableDocument() = default;

    virtual bool WasUtf16() const = 0;
    virtual std::size_t TableCount() const = 0;
    // Out-of-range tables, rows and columns read as empty.
    virtual std::u16string Name(std::size_t table) const = 0;
    virtual std::size_t RowCount(std::size_t table) const = 0;
    virtual std::size_t ColumnCount(std::size_t table) const = 0;
    virtual std::u16string Cell(std::size_t table, std::size_t row, std::size_t column) const = 0;
    // For each table, the line of the text read on which each of its rows
    // begins (1-based, lines counted by their line feeds), found in one pass.
    virtual std::vector<std::vector<std::size_t>> RowLines() const = 0;

    // Sets a cell; false (and nothing changes) outside the table and at (0, 0),
    // which the table never shows. Setting a cell to the text it has is no edit, and
    // setting it back to the file's text takes its edit back.
    virtual bool SetCell(std::size_t table, std::size_t row, std::size_t column, std::u16string_view text) = 0;
    virtual bool IsEdited(std::size_t table) const = 0;

    // Edits since the document was read or last marked saved.
    bool HasUnsavedEdits() const { return m_unsaved; }
    void MarkSaved() { m_unsaved = false; }

    // The file Save writes. An 8-bit document stays 8-bit; a UTF-16 one becomes
    // 8-bit when the code page holds all its characters (and the bytes would not
    // begin with a UTF-16 mark), else stays UTF-16 as it was read: its byte
    // order, its mark and an odd last byte. False with a reason when nothing
    // may be written: no table was found (the file would lose its text), an
    // 8-bit document holds an edit the code page cannot store, or the file
    // would not read back as the edited document.
    virtual bool SaveBytes(std::string& bytes, std::string& reason) const = 0;

protected:
    bool m_unsaved = false;
};

}  // namespace velquor
