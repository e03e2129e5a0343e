#pragma once
// The picture pane: holds one decoded picture and paints it stretched over its
// whole client area (each axis on its own, aspect not kept) through
// CRasterImage::Render, repainting only the region Qt asks for.

#include "image/image_warnings.h"
#include "image/raster_image.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPaint(const QRegion& region);
    ImageWarningHandler m_previousWarningHandler;
};

}  // namespace velquor
