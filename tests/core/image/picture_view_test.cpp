/*
 * Checks PlacePicture, which returns the rectangle a picture of a given size takes in a 300 x 200
 * pane for each view mode, and checks DescribePicture and HasTransparency on two allocated images.
 */
#include "core/image/picture_view.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Rectangles read as x, y, width, height. Fit scales by the smaller ratio and centres the result:
// 100 x 50 scales by 3 to 300 x 150 at y = 25, and 1000000 x 1 keeps a height of 1 at y = (200 -
// 1) / 2 = 99.
TEST(PictureView, PlacesThePicture) {
    struct Case {
        PictureView view;
        int width, height;
        PixelRect rect;
    } cases[] = {
        {PictureView::Stretch, 100, 50, {0, 0, 300, 200}},
        {PictureView::Fit, 100, 50, {0, 25, 300, 150}},   // as wide as the pane
        {PictureView::Fit, 50, 100, {100, 0, 100, 200}},  // as high as the pane
        {PictureView::Fit, 10, 10, {50, 0, 200, 200}},    // grown to fit
        {PictureView::ActualSize, 100, 50, {100, 75, 100, 50}},
        {PictureView::ActualSize, 400, 300, {-50, -50, 400, 300}},  // larger: its middle shows
        {PictureView::Fit, 0, 0, {0, 0, 300, 200}},
        {PictureView::Fit, 1000000, 1, {0, 99, 300, 1}},  // never thinner than a pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePicture(c.view, c.width, c.height, 300, 200), c.rect) << int(c.view) << " " << c.width;
}

TEST(PictureView, DescribesThePicture) {
    // The constructor's number is described as the format name: 3 reads PNG and 0 reads BMP.
    CRasterImage image(3);
    image.Allocate(640, 480, 8, 3);
    image.FillGreyRamp();
    image.transparentIndex = 0;
    EXPECT_EQ(DescribePicture(image), "PNG, 640 x 480, 8 bits per pixel, 256 palette colours, transparent colour");
    EXPECT_TRUE(HasTransparency(image));
    CRasterImage bmp(0);
    bmp.Allocate(2, 3, 24, 0);
    EXPECT_EQ(DescribePicture(bmp), "BMP, 2 x 3, 24 bits per pixel");
    EXPECT_FALSE(HasTransparency(bmp));
}

}  // namespace
}  // namespace velquor
