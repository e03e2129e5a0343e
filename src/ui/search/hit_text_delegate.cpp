/*
 * Paints a search hit's text with its match on a yellow marker, after cutting the text around the
 * match until it fits the column. Fit asks ExcerptAroundMatch for shorter and shorter excerpts,
 * measures them with the cell's font, and returns the text with the match's new place in it. Paint
 * lets the style draw the item's background with its text cleared. It then draws the part before
 * the match, the match over its marker, and the part after, one after another. Cells without a
 * match-begin role are drawn the usual way.
 */
#include "ui/search/hit_text_delegate.h"

#include "core/search/hit_excerpt.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace velquor {
namespace {

// The match's background, and the text over it: a marker's yellow, plain on
// a selected row too.
const QColor kMatchBackground(255, 214, 92);
const QColor kMatchText(Qt::black);

// Tabs drawn as spaces, so the text keeps its width as measured.
QString Drawable(QString text) { return text.replace(QLatin1Char('\t'), QLatin1Char(' ')); }

}  // namespace

CHitTextDelegate::Shown CHitTextDelegate::Fit(const QString& text, int matchBegin, int matchLength,
                                              const QFontMetrics& metrics, int width) {
    const std::u16string units = text.toStdU16String();
    const auto cut = [&](std::size_t maxLength) {
        // A negative begin or length is clamped to 0 before the conversion to size_t, so it cannot
        // wrap to a huge value.
        const HitExcerpt excerpt = ExcerptAroundMatch(units, std::size_t(std::max(matchBegin, 0)),
                                                      std::size_t(std::max(matchLength, 0)), maxLength);
        return Shown{Drawable(QString::fromStdU16String(excerpt.text)), int(excerpt.matchBegin),
                     int(excerpt.matchLength)};
    };
    // Shortened in proportion to what is too wide, until it fits; each round
    // takes off a unit at least.
    std::size_t maxLength = units.size();
    Shown shown = cut(maxLength);
    for (int drawn = metrics.horizontalAdvance(shown.text); drawn > width && maxLength > 3;
         drawn = metrics.horizontalAdvance(shown.text)) {
        // The next length is guessed from the ratio of allowed width to drawn width. For example,
        // 200 units drawn 500 px wide in 300 px gives 120. The min with maxLength-1 forces
        // progress, and the floor of 3 ends the loop, so the result can still be wider than width.
        const auto fitting = std::size_t(double(maxLength) * std::max(width, 1) / drawn);
        maxLength = std::max<std::size_t>(3, std::min(fitting, maxLength - 1));
        shown = cut(maxLength);
    }
    return shown;
}

void CHitTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant begin = index.data(kMatchBeginRole);
    if (!begin.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The text is cleared so the style draws only the background, selection and icon. The text is
    // then drawn by hand below.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                           .adjusted(style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1, 0, 0, 0);
    const Shown shown = Fit(text, begin.toInt(), index.data(kMatchLengthRole).toInt(), item.fontMetrics, area.width());
    const QString before = shown.text.left(shown.matchBegin);
    const QString match = shown.text.mid(shown.matchBegin, shown.matchLength);
    const QString after = shown.text.mid(shown.matchBegin + shown.matchLength);

    painter->save();
    // Clipping keeps an excerpt that is still too wide (Fit stops at 3 units) inside the text
    // area.
    painter->setClipRect(area);
    painter->setFont(item.font);
    const QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor textColour =
        item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    // The baseline centres ascent minus descent in the area. For example, top 10, height 20,
    // ascent 12 and descent 3 give 10 + (20+12-3)/2 = 24.
    const int baseline = area.top() + (area.height() + item.fontMetrics.ascent() - item.fontMetrics.descent()) / 2;
    int x = area.left();
    painter->setPen(textColour);  // the item's own foreground is in the palette
    painter->drawText(x, baseline, before);
    x += item.fontMetrics.horizontalAdvance(before);
    const int matchWidth = item.fontMetrics.horizontalAdvance(match);
    // The marker is at least 2 px wide so an empty or very narrow match still shows. It leaves 1
    // px free at the top and bottom.
    painter->fillRect(QRect(x, area.top() + 1, std::max(matchWidth, 2), area.height() - 2), kMatchBackground);
    painter->setPen(kMatchText);
    painter->drawText(x, baseline, match);
    painter->setPen(textColour);
    painter->drawText(x + matchWidth, baseline, after);
    painter->restore();
}

}  // namespace velquor
