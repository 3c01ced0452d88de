/*
 * Sets the text colour before the base class paints the entry.
 */
#include "chart/gui/series_legend_item.h"

void SeriesLegendItem::draw(QCPPainter* painter)
{
    setTextColor(mPlottable->pen().color());
    QCPPlottableLegendItem::draw(painter);
}
