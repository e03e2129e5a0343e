#pragma once
// The bar between the tree and the document that the user drags to give
// either more room.

#include <QWidget>

namespace velquor {

// The handle lies in the gap between the tree and the document: from 13
// pixels left of where the document area begins, 16 pixels wide.
inline constexpr int kSplitOffset = 13;
inline constexpr int kSplitHandleWidth = 16;

class CSplitHandle : public QWidget {
    Q_OBJECT
public:
    explicit CSplitHandle(QWidget* parent = nullptr);

signals:
    // While dragged: where the document area is to begin, in the parent's coordinates.
    void moved(int split);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_grab = 0;  // where in the handle it was taken
};

}  // namespace velquor
