#include "app/scrolling_banner.h"

#include <QPainter>

#include <algorithm>

ScrollingBanner::ScrollingBanner(const QStringList& lines, QWidget* parent)
    : QWidget(parent)
    , lines_(lines)
{
    QFont bannerFont(QStringLiteral("DejaVu Sans"));
    bannerFont.setPixelSize(19);
    bannerFont.setBold(true);
    setFont(bannerFont);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, &ScrollingBanner::advance);
}

QSize ScrollingBanner::minimumSizeHint() const
{
    int widest = 0;
    for (const QString& line : lines_)
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return { widest + 2 * kShadowDepth + 4, 3 * fontMetrics().height() };
}

void ScrollingBanner::start()
{
    step_ = 0;
    timer_.start();
    update();
}

void ScrollingBanner::stop()
{
    timer_.stop();
}

void ScrollingBanner::advance()
{
    step_ = (step_ + 1) % kStepsPerPass;
    update();
}

void ScrollingBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int lineHeight = fontMetrics().height();
    const int textHeight = lineHeight * static_cast<int>(lines_.size());
    // The block enters at the bottom edge and leaves past the top one.
    const int top = height() - step_ * (height() + textHeight) / kStepsPerPass;
    const QColor text = palette().color(QPalette::WindowText);
    const QColor shadow = palette().color(QPalette::Dark);
    for (int i = 0; i < lines_.size(); ++i) {
        const QRect line(0, top + i * lineHeight, width(), lineHeight);
        // Extruded lettering: the shadow drawn a few pixels down and to the right.
        p.setPen(shadow);
        for (int depth = kShadowDepth; depth >= 1; --depth)
            p.drawText(line.translated(depth, depth), Qt::AlignHCenter | Qt::AlignVCenter, lines_[i]);
        p.setPen(text);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, lines_[i]);
    }
}
