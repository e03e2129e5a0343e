// The picture pane: which files it takes, what a failed load leaves, how the
// picture is stretched over the pane, and library warnings shown as boxes.

#include "ui/image/picture_pane.h"
#include "core/image/image_warnings.h"

#include "ui/editing/message_boxes.h"

#include "bmp_writer.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// A 24-bit BMP whose pixel (x, y from the top) is pure red, green or blue by (x + y) % 3.
std::string StripedBmp(int width, int height) {
    // BMP rows are padded to a multiple of four bytes: width 3 gives 9 bytes, so (9 + 3) / 4 * 4 =
    // 12; width 10 gives 30, padded to 32; width 100 gives 300, which needs no padding.
    const int stride = (width * 3 + 3) / 4 * 4;
    velquor::test::BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.bitCount = 24;
    // Rows are written bottom row first, so row is y counted from the top, as the comment on
    // StripedBmp promises.
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const int k = (x + row) % 3;
            // Each pixel goes in blue, green, red byte order, the order a 24-bit BMP uses.
            line += k == 2 ? '\xFF' : '\0';  // blue
            line += k == 1 ? '\xFF' : '\0';  // green
            line += k == 0 ? '\xFF' : '\0';  // red
        }
        line.resize(stride, '\0');
        parts.pixels += line;
    }
    return velquor::test::MakeBmp(parts);
}

// Mirrors the rule StripedBmp uses. For example, (1, 1) gives 2 % 3 = 2, which is pure blue.
QColor Expected(int x, int y) {
    return QColor::fromRgb((x + y) % 3 == 0 ? 255 : 0, (x + y) % 3 == 1 ? 255 : 0, (x + y) % 3 == 2 ? 255 : 0);
}

}  // namespace

class PicturePaneTest : public QObject {
    Q_OBJECT

private:
    // Holds the files every test writes. A name used twice is overwritten, because Write opens
    // with WriteOnly.
    QTemporaryDir m_dir;

    // Returns the full path, or an empty string when the file cannot be opened. The QFile closes
    // as the function returns, so the bytes are on disk before LoadPicture reads them.
    std::string Write(const QString& name, const std::string& bytes) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName().toStdString();
    }

private slots:
    // The tif, tga, pcx and ico rows must fail here, although ShowsEveryDecodedFormat loads real
    // files of those kinds, because these bytes are a bitmap whatever the name says.
    void TakesPictureExtensionsOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loads");
        QTest::newRow("upper case") << "X.BMP" << true;
        QTest::newRow("two dots") << "a.b.bmp" << true;
        QTest::newRow("tif") << "X.tif" << false;
        QTest::newRow("tga") << "X.tga" << false;
        QTest::newRow("pcx") << "X.pcx" << false;
        QTest::newRow("ico") << "X.ico" << false;
        QTest::newRow("none") << "X" << false;
    }

    void TakesPictureExtensionsOnly() {
        QFETCH(QString, name);
        QFETCH(bool, loads);
        // The same bitmap under every name: only the extension decides.
        const std::string path = Write(name, StripedBmp(3, 2));
        velquor::CPicturePane pane;
        QCOMPARE(pane.LoadPicture(path), loads);
        // On a fresh pane, a failed load leaves no image at all.
        QCOMPARE(pane.image.IsEmpty(), !loads);
    }

    // Every format the core decodes shows in the pane, under each of its extensions.
    void ShowsEveryDecodedFormat_data() {
        // Each row names a file under the shared corpus and the width and height it must decode
        // to.
        QTest::addColumn<QString>("corpusFile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ico") << "ico/pillow/hopper.ico"
                             << "ship.ico" << QSize(16, 16);
        QTest::newRow("tga") << "tga/image-rs/testsuite/b5-noattrib.tga"
                             << "ship.TGA" << QSize(4, 4);
        QTest::newRow("pcx") << "pcx/pillow/p_4_planes.pcx"
                             << "ship.pcx" << QSize(1, 1);
        QTest::newRow("tif") << "tiff/file-scraper/valid_6.0.tif"
                             << "ship.tif" << QSize(10, 6);
        // The same TIFF file is tried under both .tif and .tiff. The tga row also checks an
        // upper-case extension.
        QTest::newRow("tiff") << "tiff/file-scraper/valid_6.0.tif"
                              << "ship.tiff" << QSize(10, 6);
    }

    void ShowsEveryDecodedFormat() {
        QFETCH(QString, corpusFile);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const std::optional<std::filesystem::path> shared = velquor::test::SharedFolder();
        if (!shared) QSKIP("the shared corpus is not there");
        const std::string path =
            Write(name, velquor::test::ReadFileBytes(*shared / "corpus" / corpusFile.toStdString()));
        velquor::CPicturePane pane;
        QVERIFY(pane.LoadPicture(path));
        QCOMPARE(QSize(pane.image.Width(), pane.image.Height()), size);
    }

    void ADamagedPictureKeepsThePreviousOne() {
        velquor::CPicturePane pane;
        QVERIFY(pane.LoadPicture(Write("good.bmp", StripedBmp(4, 2))));
        // The pixel block's address is kept so that later checks prove the same block stays, not
        // just an image of equal size.
        const std::uint8_t* block = pane.image.dib;
        // A PNG name over text, a BMP holding only its two-byte signature, and a missing file each
        // return false. None of them replaces the 4 x 2 picture.
        QVERIFY(!pane.LoadPicture(Write("bad.png", "this is not a PNG file")));
        QVERIFY(!pane.LoadPicture(Write("bad.bmp", "BM")));
        QCOMPARE(pane.image.dib, block);
        QCOMPARE(pane.image.Width(), 4);
        QVERIFY(!pane.LoadPicture(m_dir.filePath("missing.bmp").toStdString()));
    }

    void StretchesThePictureOverThePane() {
        velquor::CPicturePane pane;
        QVERIFY(pane.LoadPicture(Write("stripes.bmp", StripedBmp(100, 50))));
        // A 100 x 50 picture on a 300 x 300 pane is stretched 3 times across and 6 times down.
        pane.resize(300, 300);
        const QImage shot = pane.grab().toImage();
        QCOMPARE(shot.size(), QSize(300, 300));
        // Each source pixel covers 3 x 6 pane pixels, the rows as the single-precision
        // factor 50 / 300 places them: pane row 5 already shows source row 1.
        const struct {
            int paneRow, sourceRow;
        } rows[] = {{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 2}, {150, 25}, {298, 49}, {299, 49}};
        for (const auto& row : rows)
            for (int x = 0; x < 300; x += 13) QCOMPARE(shot.pixelColor(x, row.paneRow), Expected(x / 3, row.sourceRow));
        QCOMPARE(shot.pixelColor(299, 299), Expected(99, 49));
        // At 50 x 25 each pane pixel stands for 2 x 2 source pixels. Pane (49, 24) shows source
        // (98, 49), and pane (0, 0) shows source (0, 1), not (0, 0).
        pane.resize(50, 25);  // shrunk
        const QImage small = pane.grab().toImage();
        QCOMPARE(small.pixelColor(49, 24), Expected(98, 49));
        QCOMPARE(small.pixelColor(0, 0), Expected(0, 1));
    }

    // Fitted, the picture keeps its aspect and is centred; at its own size a
    // pixel is a pixel; the background shows around it.
    void FitsOrShowsAtActualSize() {
        velquor::CPicturePane pane;
        QVERIFY(pane.LoadPicture(Write("wide.bmp", StripedBmp(20, 10))));
        pane.resize(100, 100);
        const QColor background = pane.palette().color(pane.backgroundRole());
        pane.SetView(velquor::PictureView::Fit);
        QImage shot = pane.grab().toImage();
        // Fitted at factor 5, the 20 x 10 picture becomes 100 x 50, with a top margin of (100 -
        // 50) / 2 = 25. So it fills pane rows 25 to 74, and rows 10 and 80 show the background.
        QCOMPARE(shot.pixelColor(50, 10), background);  // above the 100 x 50 picture
        QCOMPARE(shot.pixelColor(0, 25), Expected(0, 0));
        QCOMPARE(shot.pixelColor(99, 74), Expected(19, 9));
        QCOMPARE(shot.pixelColor(50, 80), background);
        // At actual size the 20 x 10 picture is centred at (100 - 20) / 2 = 40 and (100 - 10) / 2
        // = 45. So it covers x 40 to 59 and y 45 to 54, and the points just outside show the
        // background.
        pane.SetView(velquor::PictureView::ActualSize);
        shot = pane.grab().toImage();
        QCOMPARE(shot.pixelColor(39, 44), background);
        QCOMPARE(shot.pixelColor(40, 45), Expected(0, 0));
        QCOMPARE(shot.pixelColor(59, 54), Expected(19, 9));
        QCOMPARE(shot.pixelColor(60, 55), background);
    }

    void RepaintsOnlyTheRegionAskedFor() {
        velquor::CPicturePane pane;
        QVERIFY(pane.LoadPicture(Write("region.bmp", StripedBmp(10, 10))));
        pane.resize(10, 10);
        QImage target(10, 10, QImage::Format_RGB32);
        target.fill(Qt::white);
        // The region's top-left corner lands at the target's origin.
        pane.render(&target, QPoint(), QRegion(2, 3, 4, 2));
        QCOMPARE(target.pixelColor(0, 0), Expected(2, 3));
        QCOMPARE(target.pixelColor(3, 1), Expected(5, 4));
        QCOMPARE(target.pixelColor(4, 0), QColor(Qt::white));
        QCOMPARE(target.pixelColor(0, 2), QColor(Qt::white));
    }

    void AnEmptyPaneShowsItsBackground() {
        velquor::CPicturePane pane;
        pane.resize(8, 8);
        const QImage shot = pane.grab().toImage();
        // With nothing loaded, the middle pixel is the palette's background colour.
        QCOMPARE(shot.pixelColor(4, 4), pane.palette().color(pane.backgroundRole()));
    }

    void LibraryWarningsBecomeInformationBoxes() {
        QString caption, text;
        // kind starts as Error, so the Information check proves the handler itself set it.
        velquor::MessageKind kind = velquor::MessageKind::Error;
        velquor::SetMessageHandler([&](const QString& c, const QString& t, velquor::MessageKind k) {
            caption = c;
            text = t;
            kind = k;
        });
        {
            velquor::CPicturePane pane;
            // The warning is raised while a pane exists. It must arrive as an Information box
            // whose caption is the library name followed by " Warning".
            velquor::ReportImageWarning("TIFFLIB", "unknown field with tag 700");
        }
        // The handler is removed before any QCOMPARE, since a failing compare returns early and
        // would leave the lambda holding references to these locals.
        velquor::SetMessageHandler({});
        QCOMPARE(caption, QStringLiteral("TIFFLIB Warning"));
        QCOMPARE(text, QStringLiteral("unknown field with tag 700"));
        QVERIFY(kind == velquor::MessageKind::Information);
        caption.clear();
        // With the pane gone and the handler removed, this warning must not reach the captured
        // caption.
        velquor::ReportImageWarning("TIFFLIB", "after the pane is gone");
        QVERIFY(caption.isEmpty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
// Each _data slot supplies the rows for the slot of the same name.
QTEST_MAIN(PicturePaneTest)
#include "picture_pane_test.moc"
