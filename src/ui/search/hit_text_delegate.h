#pragma once
// CHitTextDelegate: draws a hit's cell or line with its match highlighted,
// cut around the match to the column's width so the match stays in sight.

#include <QStyledItemDelegate>

namespace velquor {

class CHitTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Roles of the text column: where the match stands in the display text
    // (UTF-16 units), and its length.
    static constexpr int kMatchBeginRole = Qt::UserRole + 10;
    static constexpr int kMatchLengthRole = Qt::UserRole + 11;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text as drawn in width pixels with metrics, and where its match
    // stands in it (begin, length).
    struct Shown {
        QString text;
        int matchBegin = 0;
        int matchLength = 0;
    };
    static Shown Fit(const QString& text, int matchBegin, int matchLength, const QFontMetrics& metrics, int width);
};

}  // namespace velquor
