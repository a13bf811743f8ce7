/*
 * Renders SVG pictures into pixmaps for the screen's pixel ratio and returns a list's pictures by
 * index.
 */
#include "ui/image_list.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tarvo {

QPixmap renderSvg(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The image holds size times ratio device pixels, so 16×16 at ratio 2 is 32×32; with no
    // application object the ratio is 1.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QPixmap TImageList::Pixmap(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return pixmaps_[static_cast<std::size_t>(index)];
}

}  // namespace tarvo
