#include "app/column_scroll_area.h"

#include <QScrollBar>

ColumnScrollArea::ColumnScrollArea(QWidget* column, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ControlColumnScroller"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setWidget(column);
    setMinimumHeight(0);
    fitWidthToColumn();
}

void ColumnScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitWidthToColumn();
}

void ColumnScrollArea::fitWidthToColumn()
{
    // The height alone decides whether the bar is needed; the width follows.
    const bool scrolls = height() < widget()->height();
    setFixedWidth(widget()->width() + (scrolls ? verticalScrollBar()->sizeHint().width() : 0));
}
