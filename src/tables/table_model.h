#pragma once
// One table of a table document as a Qt item model. Row 0 and column 0 of the
// table (the column and row headings) are the header sections; the model's
// own cells are the data cells, edited in place through the document.

#include <QAbstractTableModel>

#include <cstddef>

namespace velquor {

class CTableDocument;

class CTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The document outlives the model (the grid map destroys grids first).
    CTableModel(CTableDocument* document, std::size_t table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Cells in the table's own numbering, headings included.
    QString Cell(std::size_t row, std::size_t column) const;
    std::size_t table() const { return m_table; }

private:
    CTableDocument* m_document;
    std::size_t m_table;
};

}  // namespace velquor
