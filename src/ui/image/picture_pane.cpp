#include "ui/image/picture_pane.h"

#include "core/image/draw_surface.h"
#include "core/image/image_formats.h"
#include "ui/editing/message_boxes.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace velquor {

namespace {

// Library warnings raised while a picture loads (libtiff's) show as an
// information box "<module> Warning" over the window that has the focus.
void ShowImageWarning(const std::string& module, const std::string& text) {
    QWidget* owner = QApplication::focusWidget() ? QApplication::focusWidget()->window() : QApplication::activeWindow();
    ShowMessageBox(owner, QString::fromLocal8Bit(text.c_str()), MessageKind::Information,
                   QStringLiteral("%1 Warning").arg(QString::fromLocal8Bit(module.c_str())));
}

}  // namespace

CPicturePane::CPicturePane(QWidget* parent) : QWidget(parent) {
    // The erased background shows where nothing is drawn (an empty pane) and
    // is what transparent pixels blend over.
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_previousWarningHandler = SetImageWarningHandler(ShowImageWarning);
}

CPicturePane::~CPicturePane() { SetImageWarningHandler(std::move(m_previousWarningHandler)); }

bool CPicturePane::LoadPicture(const std::string& localPath) {
    const int format = PaneFormatForPath(localPath);
    if (format < 0) return false;
    if (!image.LoadFromPath(localPath, format)) return false;
    update();
    return true;
}

void CPicturePane::SetView(PictureView view) {
    if (view == m_view) return;
    m_view = view;
    update();
}

void CPicturePane::paintEvent(QPaintEvent* event) { OnPaint(event->region()); }

void CPicturePane::OnPaint(const QRegion& region) {
    if (image.IsEmpty()) return;
    const QRect client = rect();
    const QColor background = palette().color(backgroundRole());
    QPainter painter(this);
    // Each rectangle of the invalid region is drawn on its own through a
    // surface that stands for just that part of the pane.
    for (const QRect& part : region) {
        const QRect area = part.intersected(client);
        if (area.isEmpty()) continue;
        QImage buffer(area.size(), QImage::Format_BGR888);
        buffer.fill(background);
        const PixelRect place = PlacePicture(m_view, image.Width(), image.Height(), client.width(), client.height());
        const QRect target(client.left() + place.left, client.top() + place.top, place.width, place.height);
        if (m_view != PictureView::Stretch && HasTransparency(image)) {
            // Transparent pixels show a checkerboard, as picture editors show them.
            QPainter board(&buffer);
            const QRect squares = target.intersected(area);
            constexpr int kSquare = 8;
            for (int y = squares.top() - (squares.top() - target.top()) % kSquare; y <= squares.bottom(); y += kSquare)
                for (int x = squares.left() - (squares.left() - target.left()) % kSquare; x <= squares.right();
                     x += kSquare) {
                    const bool dark = (((x - target.left()) / kSquare) + ((y - target.top()) / kSquare)) % 2;
                    board.fillRect(QRect(x, y, kSquare, kSquare).intersected(squares).translated(-area.topLeft()),
                                   dark ? QColor(204, 204, 204) : QColor(255, 255, 255));
                }
        }
        DrawSurface surface(buffer.bits(), area.width(), area.height(), buffer.bytesPerLine(), area.left(), area.top());
        if (image.Render(&surface, target.left(), target.top(), target.width(), target.height()))
            painter.drawImage(area.topLeft(), buffer);
    }
}

}  // namespace velquor
