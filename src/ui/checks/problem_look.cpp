/*
 * Draws one round icon for each severity from a fixed colour, and turns severities and a cell
 * mark's messages into display text.
 */
#include "ui/checks/problem_look.h"

#include "core/checks/problem_marks.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace velquor {
namespace {

QIcon RoundMark(const QColor& colour) {
    // The 9-pixel circle is inset by 1.5 in the 12-pixel square, so its darker antialiased edge
    // stays inside the pixmap.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return QIcon(pixmap);
}

}  // namespace

QIcon SeverityIcon(Severity severity) {
    // Function-local statics: each icon is drawn once, on the first call, and returned from then
    // on.
    static const QIcon error = RoundMark(QColor(214, 40, 40));
    static const QIcon warning = RoundMark(QColor(240, 150, 20));
    static const QIcon info = RoundMark(QColor(60, 120, 210));
    switch (severity) {
    case Severity::Error: return error;
    case Severity::Warning: return warning;
    case Severity::Info: return info;
    }
    // Only a value outside the three cases reaches this and gets an empty icon.
    return {};
}

QString SeverityText(Severity severity) {
    switch (severity) {
    case Severity::Error: return QStringLiteral("Error");
    case Severity::Warning: return QStringLiteral("Warning");
    case Severity::Info: return QStringLiteral("Note");
    }
    return {};
}

QString MarkToolTip(const CellMark& mark) {
    QStringList lines;
    // One line for each message, in the mark's order; with no messages the tooltip is empty.
    for (const std::string& message : mark.messages) lines << QString::fromStdString(message);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace velquor
