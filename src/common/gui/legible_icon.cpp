#include "common/gui/legible_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace {

// Lightness differences, on the 0–255 scale of QColor::lightness, below this
// are hard to see; a picture needs this share of its opaque pixels at least
// that far from the background to read as a shape.
constexpr int kVisibleDifference = 80;
constexpr double kVisibleShare = 0.25;

bool standsOut(const QImage& picture, const QColor& background)
{
    int opaque = 0;
    int distinct = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++opaque;
            distinct += std::abs(c.lightness() - background.lightness()) >= kVisibleDifference ? 1 : 0;
        }
    return opaque == 0 || distinct >= kVisibleShare * opaque;
}

// Draws the icon it wraps through legibleOn, on the palette's window colour.
class LegibleIconEngine : public QIconEngine {
public:
    explicit LegibleIconEngine(const QIcon& icon)
        : icon_(icon)
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return legibleOn(icon_.pixmap(size, mode, state), QGuiApplication::palette().color(QPalette::Window));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon_.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon_.availableSizes(mode, state);
    }

    QIconEngine* clone() const override { return new LegibleIconEngine(icon_); }

private:
    QIcon icon_;
};

} // namespace

QPixmap legibleOn(const QPixmap& picture, const QColor& background)
{
    const QImage glyph = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull() || standsOut(glyph, background))
        return picture;
    // The glyph's shape, widened by a pixel all round and filled with the
    // colour of opposite lightness, goes under the glyph itself.
    QImage haloed(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    haloed.fill(Qt::transparent);
    QPainter p(&haloed);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            p.drawImage(dx, dy, glyph);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(haloed.rect(), background.lightness() < 128 ? Qt::white : Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, glyph);
    p.end();
    QPixmap result = QPixmap::fromImage(haloed);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

QIcon legibleIcon(const QIcon& icon)
{
    return QIcon(new LegibleIconEngine(icon));
}
