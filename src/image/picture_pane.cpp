#include "image/picture_pane.h"

#include "editing/message_boxes.h"
#include "image/draw_surface.h"
#include "image/image_loader.h"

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
        DrawSurface surface(buffer.bits(), area.width(), area.height(), buffer.bytesPerLine(), area.left(), area.top());
        if (image.Render(&surface, client.left(), client.top(), client.width(), client.height()))
            painter.drawImage(area.topLeft(), buffer);
    }
}

}  // namespace velquor
