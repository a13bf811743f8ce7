// The pictures as the window gets them: from the compiled-in resource, drawn at their own size.
#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <array>
#include <ostream>

namespace {

// Draws the picture at the renderer's default size onto a cleared ARGB image, so any pixel the SVG
// leaves untouched stays fully transparent. An unreadable file fails the expectation but still
// returns an image.
QImage render(const QString& path) {
    QSvgRenderer renderer(path);
    EXPECT_TRUE(renderer.isValid()) << path.toStdString();
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// Uses the width for both axes, so it assumes a square image; IsASquareOfItsSize checks that.
std::array<QPoint, 4> corners(const QImage& image) {
    const int last = image.width() - 1;
    return {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)};
}

struct Picture {
    const char* path;
    int size;
};

// Lets gtest print a parameter by its path instead of its raw bytes.
void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.path;
}

class PictureInResource : public testing::TestWithParam<Picture> {};

TEST_P(PictureInResource, IsASquareOfItsSize) {
    const QImage image = render(GetParam().path);
    EXPECT_EQ(image.size(), QSize(GetParam().size, GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureInResource,
    testing::Values(Picture{":/res/node_object.svg", 16}, Picture{":/res/node_string.svg", 16},
                    Picture{":/res/node_number.svg", 16}, Picture{":/res/node_null.svg", 16},
                    Picture{":/res/glyph_file.svg", 48}, Picture{":/res/glyph_clipboard.svg", 48},
                    Picture{":/res/tarvo.svg", 256}),
    [](const testing::TestParamInfo<Picture>& info) {
        // Each case is named by the file's base name, for example ":/res/node_object.svg" gives
        // "node_object".
        return QFileInfo(info.param.path).baseName().toStdString();
    });

// ASSERT stops the test at the first see-through pixel, so one hole does not flood the log. The
// corners are then checked for pure white.
TEST(NodePictures, ObjectIsAWhiteTileWithNoSeeThroughPixel) {
    const QImage image = render(":/res/node_object.svg");
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << "at " << x << ", " << y;
        }
    }
    for (const QPoint corner : corners(image)) {
        EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255)) << corner.x() << ", " << corner.y();
    }
}

// Index 1 string, 2 integer, float and boolean, 3 null: the same tag in blue, green and dark navy.
TEST(NodePictures, ValueTagsAreTransparentAroundAndColouredByKind) {
    struct Tag {
        const char* path;
        int minHue;
        int maxHue;
        int minValue;
        int maxValue;
    };
    // Hue is in HSV degrees and value runs from 0 to 255. The string and number tags must be
    // bright, and the null tag dark.
    const Tag tags[] = {
        {":/res/node_string.svg", 200, 230, 160, 255},
        {":/res/node_number.svg", 100, 140, 120, 255},
        {":/res/node_null.svg", 210, 250, 0, 110},
    };
    for (const Tag& tag : tags) {
        SCOPED_TRACE(tag.path);
        const QImage image = render(tag.path);
        for (const QPoint corner : corners(image)) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << ", " << corner.y();
        }
        // (5, 8) is taken as a point inside the tag's body in each 16-pixel picture.
        const QColor body = image.pixelColor(5, 8);
        EXPECT_EQ(body.alpha(), 255);
        EXPECT_GE(body.hsvHue(), tag.minHue);
        EXPECT_LE(body.hsvHue(), tag.maxHue);
        EXPECT_GE(body.value(), tag.minValue);
        EXPECT_LE(body.value(), tag.maxValue);
    }
}

// The buttons draw their glyphs over their own face, which must show around the picture.
TEST(ButtonGlyphs, BackgroundIsTransparentAndTheMiddleIsDrawn) {
    for (const char* path : {":/res/glyph_file.svg", ":/res/glyph_clipboard.svg"}) {
        SCOPED_TRACE(path);
        const QImage image = render(path);
        for (const QPoint corner : corners(image)) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << ", " << corner.y();
        }
        // (24, 24) is the middle of the 48-pixel glyphs and must be fully opaque.
        EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
    }
}

}  // namespace
