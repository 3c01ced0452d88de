#include "app/analog_clock.h"

#include <QPainter>
#include <QTime>

#include <algorithm>

namespace {

// A hand from the centre at `degrees` clockwise from twelve, `length` of the radius.
void drawHand(QPainter& p, double degrees, double length, double radius, const QColor& colour, int width)
{
    p.save();
    p.rotate(degrees);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, -length * radius));
    p.restore();
}

} // namespace

AnalogClock::AnalogClock(QWidget* parent)
    : QWidget(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer_.start();
}

void AnalogClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0 - 2.0;
    p.translate(width() / 2.0, height() / 2.0);

    // The face takes the palette's colour for text fields, and the frame, the
    // marks and the hands the text colour drawn on it, so they stand out on a
    // dark desktop as on a light one.
    const QColor ink = palette().color(QPalette::Text);
    p.setPen(QPen(ink, 1));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), radius, radius);
    for (int hour = 0; hour < 12; ++hour) {
        p.save();
        p.rotate(hour * 30.0);
        p.setPen(QPen(ink, hour % 3 == 0 ? 3 : 1));
        p.drawLine(QPointF(0, -0.85 * radius), QPointF(0, -0.97 * radius));
        p.restore();
    }

    const QTime now = QTime::currentTime();
    const double minutes = now.minute() + now.second() / 60.0;
    drawHand(p, 30.0 * ((now.hour() % 12) + minutes / 60.0), 0.6, radius, ink, 4);
    drawHand(p, 6.0 * minutes, 0.8, radius, ink, 3);
    drawHand(p, 6.0 * now.second(), 0.9, radius, Qt::red, 1);
}
