#pragma once
// The data tree's view. QTreeView keeps no expand button for an item without
// child rows once it has been expanded (from the next layout of its parent
// on), but an archive listed empty keeps its button: this view draws it, open
// or closed, and a click on it expands or collapses the item as on any other.

#include <QTreeView>

namespace velquor {

class CDataTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CDataTreeView(QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The model says it has children, but it has no child rows.
    bool HasButtonWithoutRows(const QModelIndex& index) const;
    // Where the button of an item is drawn: the last indentation step before it.
    QRect ButtonRect(const QModelIndex& index) const;
};

}  // namespace velquor
