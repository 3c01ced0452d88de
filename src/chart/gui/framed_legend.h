#pragma once

#include <qcustomplot.h>

// The legend of a chart: a white box with a rounded frame and a grey shadow,
// its entries parted by dotted lines. An empty legend draws nothing.
class FramedLegend : public QCPLegend {
    Q_OBJECT

public:
    FramedLegend();

protected:
    void draw(QCPPainter* painter) override;

private:
    void drawDividingLines(QCPPainter* painter, const QRectF& box) const;
};
