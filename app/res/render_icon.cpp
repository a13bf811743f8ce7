// Renders the application icon's SVG source to a square PNG for the hicolor icon theme.
// Used at build time: render_icon <source.svg> <output.png> <size>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <charconv>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

int parseSize(const char* text) {
    int size = 0;
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, size);
    if (error != std::errc() || rest != end || size <= 0) {
        throw std::runtime_error(std::string("not a pixel size: ") + text);
    }
    return size;
}

QImage render(const QString& source, int size) {
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        throw std::runtime_error("cannot read the SVG picture " + source.toStdString());
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The icon is a full tile: a pixel that lets the background through means the source lost part
// of it, and desktops would show that hole on every panel and menu.
void requireOpaque(const QImage& image, const QString& source) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                throw std::runtime_error(source.toStdString() + " is not opaque at " +
                                         std::to_string(image.width()) + " px, pixel (" +
                                         std::to_string(x) + ", " + std::to_string(y) + ")");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: render_icon <source.svg> <output.png> <size>\n";
        return 2;
    }
    try {
        const QString source = QString::fromLocal8Bit(argv[1]);
        const QString output = QString::fromLocal8Bit(argv[2]);
        const QImage image = render(source, parseSize(argv[3]));
        requireOpaque(image, source);
        // Stored without an alpha channel: the PNG itself then says that the icon is opaque.
        if (!image.convertToFormat(QImage::Format_RGB32).save(output, "PNG")) {
            throw std::runtime_error("cannot write " + output.toStdString());
        }
    } catch (const std::exception& e) {
        std::cerr << "render_icon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
