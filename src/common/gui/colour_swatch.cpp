#include "common/gui/colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>

ColourSwatch::ColourSwatch(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , colour_(colour)
{
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button asks for a colour, the right one as well as the left.
    emit pressed();
    QWidget::mousePressEvent(event);
}
