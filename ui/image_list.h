#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

namespace tarvo {

// Renders an SVG picture at `size` device-independent pixels for the screen's pixel ratio.
// A missing or unreadable picture gives a null pixmap.
QPixmap renderSvg(const QString& path, QSize size);

// Pictures of one size, addressed by index.
class TImageList {
public:
    explicit TImageList(QSize size) : size_(size) {}

    void AddSvg(const QString& path) { pixmaps_.push_back(renderSvg(path, size_)); }
    int Count() const { return static_cast<int>(pixmaps_.size()); }
    QSize Size() const { return size_; }
    // The picture at `index`, or a null pixmap outside the list.
    QPixmap Pixmap(int index) const;

private:
    QSize size_;
    std::vector<QPixmap> pixmaps_;
};

}  // namespace tarvo
