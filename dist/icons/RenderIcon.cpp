// Draws the window's own icon (resource 128) for the desktop: as SVG, one rectangle per run of
// equal pixels of its largest image, and as PNG at a given size, from the image of that size or
// the largest one scaled in whole pixels first, so that the desktop shows the same drawing.
// Usage: pitlark-render-icon svg <file> | png <size> <file>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/os/Paths.h"
#include "platform/qt/QtIcons.h"
#include "resources/PitlarkResources.h"
#include "resources/ResourceIds.h"

namespace {
const IconResource* MainIcon() {
    for (const IconResource& icon : PitlarkResources().icons)
        if (icon.id == IDR_MAINFRAME)
            return &icon;
    return nullptr;
}

const IconImage* Largest(const IconResource& icon) {
    const IconImage* best = nullptr;
    for (const IconImage& image : icon.images)
        if (!best || image.size > best->size)
            best = &image;
    return best;
}

std::string Hex(DWORD rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

std::string Svg(const IconResource& icon, const IconImage& image) {
    const std::string size = std::to_string(image.size);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 " +
        size + " " + size + "\" shape-rendering=\"crispEdges\">\n";
    for (size_t y = 0; y < image.rows.size(); ++y) {
        const std::string& row = image.rows[y];
        for (size_t x = 0; x < row.size();) {
            size_t end = x;
            while (end < row.size() && row[end] == row[x])
                ++end;
            for (const IconPalette& entry : icon.palette)
                if (entry.key == row[x] && entry.key != '.')
                    svg += "  <rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                           "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                           Hex(entry.rgb) + "\"/>\n";
            x = end;
        }
    }
    return svg + "</svg>\n";
}

QImage Png(const IconResource& icon, int size) {
    for (const IconImage& image : icon.images)
        if (image.size == size)
            return PixmapFromIconImage(icon, image).toImage();
    const IconImage& largest = *Largest(icon);
    const int factor = (size + largest.size - 1) / largest.size;
    QImage whole = PixmapFromIconImage(icon, largest).toImage();
    whole = whole.scaled(largest.size * factor, largest.size * factor, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
    return whole.size().width() == size
               ? whole
               : whole.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

int main(int argc, char** argv) {
    // The window's own pixel conversion needs a GUI application; the build has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureRuntimeDir();
    QGuiApplication application(argc, argv);
    const IconResource* icon = MainIcon();
    if (!icon || icon->images.empty()) {
        std::fprintf(stderr, "pitlark-render-icon: the program has no icon 128\n");
        return 1;
    }
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "svg" && argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << Svg(*icon, *Largest(*icon));
        return out.good() ? 0 : 1;
    }
    if (kind == "png" && argc == 4) {
        const int size = std::atoi(argv[2]);
        if (size < 1 || size > 1024)
            return 2;
        return Png(*icon, size).save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
    }
    std::fprintf(stderr, "usage: pitlark-render-icon svg <file> | png <size> <file>\n");
    return 2;
}
