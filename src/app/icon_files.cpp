// kestra_icon_files: the program's icon as the files a desktop installs, drawn
// by the same code as the window icon. Used at build time.
//
//   kestra_icon_files FOLDER NAME SIZE...
//
// writes FOLDER/hicolor/scalable/apps/NAME.svg and, for each SIZE,
// FOLDER/hicolor/SIZExSIZE/apps/NAME.png.

#include "common/gui/program_icon.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

// The picture's margins and bars are laid out in pixels for a large icon; the
// small sizes are this one scaled down, so that they show the same picture.
constexpr int kDrawnSize = 256;

bool writeSvg(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kDrawnSize, kDrawnSize));
    svg.setViewBox(QRect(0, 0, kDrawnSize, kDrawnSize));
    svg.setTitle(QStringLiteral("Kestra"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    drawSigmaTauPicture(painter, QRect(0, 0, kDrawnSize, kDrawnSize));
    return painter.end();
}

QImage drawnIcon()
{
    QImage image(kDrawnSize, kDrawnSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSigmaTauPicture(painter, image.rect());
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: kestra_icon_files FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    const QDir hicolor(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor"));
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString scalable = QStringLiteral("scalable/apps");
    if (!hicolor.mkpath(scalable)
        || !writeSvg(hicolor.filePath(scalable + QLatin1Char('/') + name + QStringLiteral(".svg")))) {
        std::fprintf(stderr, "kestra_icon_files: cannot write the SVG icon in %s\n", argv[1]);
        return 1;
    }
    const QImage icon = drawnIcon();
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = hicolor.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (size <= 0 || !hicolor.mkpath(folder)
            || !icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path)) {
            std::fprintf(stderr, "kestra_icon_files: cannot write the %s-pixel icon in %s\n", argv[i], argv[1]);
            return 1;
        }
    }
    return 0;
}
