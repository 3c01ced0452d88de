#include "app/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

TSplash::TSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(381, 397);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

namespace {

// A log-log sigma-tau sketch: white FM falling as τ^−1/2 into a flicker floor,
// with error bars that widen towards long averaging times.
void drawSigmaTauPicture(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(250, 252, 255));
    p.setPen(QPen(QColor(200, 210, 225), 1));
    for (int k = 1; k < 6; ++k) {
        const int x = area.left() + k * area.width() / 6;
        const int y = area.top() + k * area.height() / 6;
        p.drawLine(x, area.top(), x, area.bottom());
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(area.adjusted(0, 0, -1, -1));

    QPainterPath curve;
    const int points = 10;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        const double decades = std::log10(std::pow(10.0, -1.2 * t) + 0.08);
        const double x = area.left() + 20 + t * (area.width() - 40);
        const double y = area.top() + 30 + (-decades / 1.2) * (area.height() - 70);
        const double bar = 4 + 14 * t * t;
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(QPointF(x, y - bar), QPointF(x, y + bar));
        p.drawLine(QPointF(x - 4, y - bar), QPointF(x + 4, y - bar));
        p.drawLine(QPointF(x - 4, y + bar), QPointF(x + 4, y + bar));
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawPath(curve);
}

} // namespace

void TSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Light));
    drawSigmaTauPicture(p, QRect(20, 20, 349, 301));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    font.setBold(true);
    p.setFont(font);
    const QRect label(48, 320, 284, 64);
    const QString name = QStringLiteral("Kestra 5.2");
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(label.translated(2, 2), Qt::AlignCenter, name);
    p.setPen(QColor(192, 192, 192));
    p.drawText(label, Qt::AlignCenter, name);
}
