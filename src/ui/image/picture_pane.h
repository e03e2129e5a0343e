#pragma once
// The picture pane: holds one decoded picture and paints it through
// CRasterImage::Render, repainting only the region Qt asks for: stretched
// over its whole client area (each axis on its own, aspect not kept), or, as
// the user chooses, fitted keeping its aspect or at its own size, over a
// checkerboard where it is transparent.

#include "core/image/image_warnings.h"
#include "core/image/picture_view.h"
#include "core/image/raster_image.h"

#include <QWidget>

#include <string>

namespace velquor {

class CPicturePane : public QWidget {
    Q_OBJECT
public:
    explicit CPicturePane(QWidget* parent = nullptr);
    ~CPicturePane() override;

    // Decodes a picture file (a local path in the program's form) chosen by its
    // extension into `image`. False, with `image` untouched, for any other
    // extension (the file is not opened) or when decoding fails.
    bool LoadPicture(const std::string& localPath);

    // The picture shown; replaced only by a successful load.
    CRasterImage image{0};

    void SetView(PictureView view);
    PictureView View() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPaint(const QRegion& region);
    ImageWarningHandler m_previousWarningHandler;
    PictureView m_view = PictureView::Stretch;
};

}  // namespace velquor
