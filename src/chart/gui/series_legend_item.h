#pragma once

#include <qcustomplot.h>

// A legend entry whose text is in its series' colour, taken each time the
// entry is drawn: a series given a new colour shows it in the legend at once,
// without anyone having to tell the legend.
class SeriesLegendItem : public QCPPlottableLegendItem {
    Q_OBJECT

public:
    SeriesLegendItem(QCPLegend* legend, QCPAbstractPlottable* series)
        : QCPPlottableLegendItem(legend, series)
    {
    }

protected:
    void draw(QCPPainter* painter) override;
};
