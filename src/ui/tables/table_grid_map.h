#pragma once
// The grids of the table document shown: one per table, in file order (two
// tables of one name are two entries), together with the document they show.
// The map owns both; grids go before the document they read from.

#include "core/tables/table_document.h"
#include "ui/tables/grid_ctrl.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace velquor {

class TableGridMap {
public:
    using Entry = std::pair<QString, std::unique_ptr<CGridCtrl>>;  // table name, its grid

    TableGridMap() = default;
    TableGridMap(const TableGridMap&) = delete;
    TableGridMap& operator=(const TableGridMap&) = delete;
    ~TableGridMap() { clear(); }

    // Destroys every grid, then the document.
    void clear() {
        m_entries.clear();
        m_document.reset();
    }
    void SetDocument(std::unique_ptr<CTableDocument> document) {
        clear();
        m_document = std::move(document);
    }
    CTableDocument* Document() const { return m_document.get(); }
    // Destroys every grid and hands the document over.
    std::unique_ptr<CTableDocument> TakeDocument() {
        m_entries.clear();
        return std::move(m_document);
    }

    // The next table of the document; its grid may come later (a null grid until then).
    void Add(QString name, std::unique_ptr<CGridCtrl> grid) {
        m_entries.emplace_back(std::move(name), std::move(grid));
    }
    void SetGrid(std::size_t table, std::unique_ptr<CGridCtrl> grid) {
        if (table < m_entries.size()) m_entries[table].second = std::move(grid);
    }
    CGridCtrl* Grid(std::size_t table) const {
        return table < m_entries.size() ? m_entries[table].second.get() : nullptr;
    }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::unique_ptr<CTableDocument> m_document;
    std::vector<Entry> m_entries;
};

}  // namespace velquor
