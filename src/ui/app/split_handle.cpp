/*
 * A press records where in the handle it was grabbed, and each move with the left button held then
 * emits where the document area is to begin.
 */
#include "ui/app/split_handle.h"

#include <QMouseEvent>

namespace velquor {

CSplitHandle::CSplitHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splitHandle"));
    setCursor(Qt::SplitHCursor);
}

void CSplitHandle::mousePressEvent(QMouseEvent* event) {
    m_grab = event->position().toPoint().x();
    event->accept();
}

void CSplitHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int left = mapToParent(event->position().toPoint()).x() - m_grab;
    // The handle starts 13 pixels left of the document area, so the offset is added to its left
    // edge: grabbed at x=5 with the pointer at parent x=205, left is 200 and 213 is emitted.
    emit moved(left + kSplitOffset);
    event->accept();
}

}  // namespace velquor
