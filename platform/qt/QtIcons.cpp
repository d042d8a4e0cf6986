#include "platform/qt/QtIcons.h"

#include <algorithm>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// What window managers, task bars and the About box ask for, in device pixels, up to 2x of 128.
constexpr int kScalableSizes[] = {16, 20, 22, 24, 32, 40, 48, 64, 96, 128, 256};

// Drawn at the next whole multiple of the drawing's grid, so that every grid cell covers whole
// pixels and edges stay sharp, then brought down smoothly where the size is no such multiple.
QImage RenderScalable(QSvgRenderer& renderer, int size) {
    const int grid = std::max(1, static_cast<int>(renderer.viewBoxF().width()));
    const int whole = (size + grid - 1) / grid * grid;
    QImage image(whole, whole, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, whole, whole));
    painter.end();
    return whole == size ? image : image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

QPixmap PixmapFromIconImage(const IconResource& icon, const IconImage& image) {
    QImage pixels(image.size, image.size, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    const int rows = std::min(image.size, static_cast<int>(image.rows.size()));
    for (int y = 0; y < rows; ++y) {
        const std::string& row = image.rows[static_cast<size_t>(y)];
        const int columns = std::min(image.size, static_cast<int>(row.size()));
        for (int x = 0; x < columns; ++x) {
            for (const IconPalette& entry : icon.palette) {
                if (entry.key == row[static_cast<size_t>(x)] && entry.key != '.') {
                    pixels.setPixel(x, y, 0xFF000000u | entry.rgb);
                    break;
                }
            }
        }
    }
    return QPixmap::fromImage(pixels);
}

QIcon IconFromResource(const IconResource& icon) {
    QIcon result;
    if (!icon.scalable.empty()) {
        QSvgRenderer renderer(QByteArray::fromStdString(icon.scalable));
        if (renderer.isValid()) {
            for (int size : kScalableSizes)
                result.addPixmap(QPixmap::fromImage(RenderScalable(renderer, size)));
            return result;
        }
    }
    for (const IconImage& image : icon.images)
        if (image.size > 0)
            result.addPixmap(PixmapFromIconImage(icon, image));
    return result;
}
