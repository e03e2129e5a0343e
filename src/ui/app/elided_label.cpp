/*
 * A label that shows its whole text cut in the middle to fit its width, with the whole text as its
 * tooltip; a new text and each resize cut it again.
 */
#include "ui/app/elided_label.h"

#include <QResizeEvent>

namespace velquor {

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);  // paths and notes, never markup
}

void CElidedLabel::SetFullText(const QString& text) {
    m_fullText = text;
    setToolTip(text);
    Elide();
}

// About eight characters wide, whatever the text, so a long path never widens the layout.
QSize CElidedLabel::sizeHint() const { return {fontMetrics().averageCharWidth() * 8, QLabel::sizeHint().height()}; }

QSize CElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    const QMargins margins = contentsMargins();
    // Zero when the margins take the whole width.
    const int room = std::max(0, width() - margins.left() - margins.right());
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, room));
}

}  // namespace velquor
