/*
 * Draws and handles an expand button for items the model says have children but that have no child
 * rows. QTreeView itself stops drawing a button for these, and leaves every other item as it is.
 * drawBranches paints the button into the last indentation step before the item, and
 * mousePressEvent toggles the item on a left click inside that same area.
 */
#include "ui/browser/data_tree_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace velquor {

CDataTreeView::CDataTreeView(QWidget* parent) : QTreeView(parent) {}

bool CDataTreeView::HasButtonWithoutRows(const QModelIndex& index) const {
    return index.isValid() && model() && model()->rowCount(index) == 0 && model()->hasChildren(index);
}

// Matches the area drawBranches paints, one indentation width to the left of the item's own
// rectangle and as tall as its row.
QRect CDataTreeView::ButtonRect(const QModelIndex& index) const {
    const QRect row = visualRect(index);
    return QRect(row.left() - indentation(), row.top(), indentation(), row.height());
}

void CDataTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    QTreeView::drawBranches(painter, rect, index);
    if (!HasButtonWithoutRows(index)) return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(rect.right() + 1 - indentation(), rect.top(), indentation(), rect.height());
    option.state = QStyle::State_Item | QStyle::State_Children;
    if (isExpanded(index)) option.state |= QStyle::State_Open;
    // With a next sibling, the style draws the branch line continuing downward past the button.
    if (index.sibling(index.row() + 1, 0).isValid()) option.state |= QStyle::State_Sibling;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
}

void CDataTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && HasButtonWithoutRows(index) && ButtonRect(index).contains(at)) {
        setExpanded(index, !isExpanded(index));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

}  // namespace velquor
