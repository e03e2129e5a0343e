/*
 * Draws the program icon and four toolbar button pictures with QPainter on transparent pixmaps, so
 * no image files are needed. Each button picture is 16 x 15 and serves only as a fallback, because
 * Themed prefers the desktop theme's icon of the given name. ProgramIcon holds the planet drawn
 * separately at 16 and 32 pixels rather than one picture scaled.
 */
#include "ui/app/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velquor {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

QPixmap Canvas(int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined contents; filling it with transparent makes every pixel left
    // undrawn see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon Themed(const char* name, const QPixmap& fallback) { return QIcon::fromTheme(name, QIcon(fallback)); }

}  // namespace

QPixmap ProgramPicture(int size) {
    QPixmap pixmap = Canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is a fraction of size, so the same picture fits any size; at 32 the planet
    // is a 19.2-pixel circle whose corner is at (6.4, 6.4).
    const qreal s = size;
    // A planet with a ring: the game is about worlds.
    QRadialGradient glow(s * 0.4, s * 0.35, s * 0.5);
    glow.setColorAt(0, QColor(120, 200, 255));
    glow.setColorAt(1, QColor(20, 60, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
    p.setBrush(Qt::NoBrush);
    // The ring's width is a twelfth of size: about 1.33 pixels at 16 and 2.67 at 32.
    p.setPen(QPen(QColor(250, 200, 60), s / 12.0));
    // It is drawn after the planet, so the ring lies over it; its ellipse spans 92% of the width
    // and 22% of the height.
    p.drawEllipse(QRectF(s * 0.04, s * 0.4, s * 0.92, s * 0.22));
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(ProgramPicture(16));
    icon.addPixmap(ProgramPicture(32));
    return icon;
}

QIcon SaveButtonIcon() {
    QPixmap pixmap = Canvas(kButtonWidth, kButtonHeight);
    QPainter p(&pixmap);
    p.fillRect(1, 1, 14, 13, QColor(0, 0, 128));    // the disk
    p.fillRect(4, 1, 8, 5, QColor(255, 255, 255));  // the label
    p.fillRect(5, 9, 6, 5, QColor(192, 192, 192));  // the shutter
    p.fillRect(9, 10, 1, 3, QColor(0, 0, 128));
    return Themed("document-save", pixmap);
}

QIcon CutButtonIcon() {
    QPixmap pixmap = Canvas(kButtonWidth, kButtonHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(5, 1), QPointF(10, 9));  // the blades
    p.drawLine(QPointF(11, 1), QPointF(6, 9));
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.drawEllipse(QRectF(2.5, 9.5, 4, 4));  // the handles
    p.drawEllipse(QRectF(9.5, 9.5, 4, 4));
    return Themed("edit-cut", pixmap);
}

QIcon CopyButtonIcon() {
    QPixmap pixmap = Canvas(kButtonWidth, kButtonHeight);
    QPainter p(&pixmap);
    auto page = [&p](int x, int y) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(x, y, 8, 9);
        p.setPen(QColor(0, 0, 128));
        // Three lines two pixels apart, at y+2, y+4 and y+6, stand for text on the page.
        for (int line = 0; line < 3; ++line) p.drawLine(x + 2, y + 2 + 2 * line, x + 6, y + 2 + 2 * line);
    };
    page(1, 1);
    page(6, 5);
    return Themed("edit-copy", pixmap);
}

QIcon PasteButtonIcon() {
    QPixmap pixmap = Canvas(kButtonWidth, kButtonHeight);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(QColor(160, 110, 40));  // the clipboard
    p.drawRect(1, 2, 10, 12);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 1, 4, 2);  // its clip
    p.setBrush(Qt::white);
    p.drawRect(6, 6, 8, 8);  // the page on it
    p.setPen(QColor(0, 0, 128));
    p.drawLine(8, 9, 12, 9);
    p.drawLine(8, 11, 12, 11);
    return Themed("edit-paste", pixmap);
}

}  // namespace velquor
