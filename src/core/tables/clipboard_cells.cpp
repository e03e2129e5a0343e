#include "core/tables/clipboard_cells.h"

#include "core/tables/csv_format.h"

namespace velquor {
namespace {

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

std::u16string FormatClipboardCells(const CellBlock& cells) {
    // The clipboard's form is tab-separated text.
    std::u16string text;
    for (const std::vector<std::u16string>& row : cells) AppendCsvRecord(text, row, CsvSeparator::Tab);
    return text;
}

CellBlock ParseClipboardCells(std::u16string_view text) {
    CellBlock rows;
    std::vector<std::u16string> row;
    std::size_t at = 0;
    while (at < text.size()) {
        std::u16string cell;
        if (text[at] == u'"') {
            // The closing quote: the first single quote after the opening one.
            std::size_t close = at + 1;
            std::u16string quoted;
            bool closed = false;
            while (close < text.size()) {
                if (text[close] != u'"') {
                    quoted += text[close++];
                } else if (close + 1 < text.size() && text[close + 1] == u'"') {
                    quoted += u'"';
                    close += 2;
                } else {
                    closed = true;
                    break;
                }
            }
            if (closed) {
                cell = std::move(quoted);
                at = close + 1;
            }
        }
        // An unquoted cell, or what follows a closing quote, runs to the next tab or line end.
        while (at < text.size() && text[at] != u'\t' && !IsLineEnd(text[at])) cell += text[at++];
        row.push_back(std::move(cell));
        if (at < text.size() && text[at] == u'\t') {
            ++at;
            if (at == text.size() || IsLineEnd(text[at])) row.emplace_back();  // a tab before the line end
            if (at == text.size()) break;
            if (!IsLineEnd(text[at])) continue;
        }
        if (at < text.size()) {
            at += (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ? 2 : 1;
        }
        rows.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace velquor
