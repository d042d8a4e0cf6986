#include "platform/qt/QtIcons.h"

#include <QImage>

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
    for (const IconImage& image : icon.images)
        if (image.size > 0)
            result.addPixmap(PixmapFromIconImage(icon, image));
    return result;
}
