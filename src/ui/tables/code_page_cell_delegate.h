#pragma once
// CCodePageCellDelegate: the grid's cell editors. In an 8-bit document a cell
// takes only characters the code page holds: one it lacks is refused as it is
// typed or pasted into the cell, and a note beside the cell says why.

#include <QStyledItemDelegate>

#include <functional>

namespace velquor {

class CCodePageCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // eightBit: whether the document shown is 8-bit text now.
    CCodePageCellDelegate(std::function<bool()> eightBit, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a cell of an 8-bit document says about a character it refuses.
    static QString RefusalText(char16_t character);

private:
    std::function<bool()> m_eightBit;
};

}  // namespace velquor
