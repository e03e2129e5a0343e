/*
 * Checks ComputeMainWindowLayout's rectangles for the tree, viewer, text view and banner, and its
 * selector and label positions, for several window sizes, with and without LayoutOptions.
 * Rectangles read as left, top, width and height. In the expected values each control ends 10
 * pixels short of the right and bottom edges: at 900 by 600 the viewer spans 305 + 585 = 890 and
 * 70 + 520 = 590.
 */
#include "core/app/layout_rules.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// The tree is 275 wide and the document area starts 20 past its right edge: 10 + 275 + 20 = 305.
// The label's right edge sits 10 left of selectorLeft, and its top sits 2 below the text view's
// top.
TEST(LayoutRulesTest, PlacesControlsFor900By600) {
    const MainWindowLayout layout = ComputeMainWindowLayout(900, 600);
    EXPECT_EQ(layout.tree, (PixelRect{10, 35, 275, 555}));
    EXPECT_EQ(layout.viewer, (PixelRect{305, 70, 585, 520}));
    EXPECT_EQ(layout.textView, (PixelRect{305, 35, 585, 555}));
    EXPECT_EQ(layout.selectorLeft, 605);
    EXPECT_EQ(layout.labelRight, 595);
    EXPECT_EQ(layout.labelTop, 37);
}

TEST(LayoutRulesTest, ThirdRoundsDown) {
    // 901 / 3 and 902 / 3 both come out at 300, the same as 900 / 3. So only the document area's
    // width grows with the extra pixels.
    for (int width : {901, 902}) {
        const MainWindowLayout layout = ComputeMainWindowLayout(width, 600);
        EXPECT_EQ(layout.tree.width, 275) << width;
        EXPECT_EQ(layout.viewer.left, 305) << width;
        EXPECT_EQ(layout.viewer.width, width - 315) << width;
        EXPECT_EQ(layout.selectorLeft, 605) << width;
    }
}

// A zero-sized window gives zero widths and heights rather than negative ones. The document area's
// left still comes out at 5, not at the tree's right edge.
TEST(LayoutRulesTest, NegativeSizesCountAsZero) {
    const MainWindowLayout layout = ComputeMainWindowLayout(0, 0);
    EXPECT_EQ(layout.tree, (PixelRect{10, 35, 0, 0}));
    EXPECT_EQ(layout.viewer, (PixelRect{5, 70, 0, 0}));
    EXPECT_EQ(layout.textView, (PixelRect{5, 35, 0, 0}));
}

// A split of 400 widens the tree to 375 and starts the document area at 405. The 30-pixel banner
// (drawn 25 high) pushes the text view from 35 to 65 and the viewer from 70 to 100, and each loses
// 30 in height.
TEST(LayoutRulesTest, TheUsersSplitAndTheBannerMoveTheDocumentArea) {
    LayoutOptions options;
    options.split = 400;
    options.bannerHeight = 30;
    const MainWindowLayout layout = ComputeMainWindowLayout(900, 600, options);
    EXPECT_EQ(layout.tree, (PixelRect{10, 35, 375, 555}));
    EXPECT_EQ(layout.banner, (PixelRect{405, 35, 485, 25}));
    EXPECT_EQ(layout.viewer, (PixelRect{405, 100, 485, 490}));
    EXPECT_EQ(layout.textView, (PixelRect{405, 65, 485, 525}));
    EXPECT_EQ(layout.selectorLeft, 655);  // halfway across the document area
    EXPECT_EQ(layout.labelRight, 645);
    EXPECT_EQ(layout.labelTop, 67);
    EXPECT_EQ(layout.selectorTop, 65);
}

}  // namespace
}  // namespace velquor
