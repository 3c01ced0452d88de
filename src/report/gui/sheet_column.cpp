#include "report/gui/sheet_column.h"

#include <algorithm>

SheetColumn::SheetColumn(const std::vector<QSizeF>& sheetSizes, double pixelsPerPoint, int gap)
{
    int top = gap;
    int width = 0;
    areas_.reserve(sheetSizes.size());
    for (const QSizeF& points : sheetSizes) {
        const QSize pixels = (points * pixelsPerPoint).toSize();
        areas_.emplace_back(QPoint(gap, top), pixels);
        top += pixels.height() + gap;
        width = std::max(width, pixels.width());
    }
    size_ = QSize(width + 2 * gap, top);
}

QRect SheetColumn::sheetArea(int index) const
{
    return areas_[std::size_t(index)];
}

std::pair<int, int> SheetColumn::sheetsMeeting(const QRect& area) const
{
    // The areas are in order from the top, so the bottoms are too.
    const auto first = std::lower_bound(
        areas_.begin(), areas_.end(), area.top(), [](const QRect& sheet, int top) { return sheet.bottom() < top; });
    const auto last = std::upper_bound(
        first, areas_.end(), area.bottom(), [](int bottom, const QRect& sheet) { return bottom < sheet.top(); });
    return { int(first - areas_.begin()), int(last - areas_.begin()) };
}
