#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

#include <vector>

// Where the preview puts its sheets: one below the other, `gap` pixels apart
// and from the edges, each its size in points at `pixelsPerPoint`.
class SheetColumn {
public:
    SheetColumn(const std::vector<QSizeF>& sheetSizes, double pixelsPerPoint, int gap);

    QSize size() const { return size_; }
    QRect sheetArea(int index) const;
    // The first and one past the last sheet that meet `area`: the sheets that
    // a paint of `area` has to draw, found without looking at the others.
    std::pair<int, int> sheetsMeeting(const QRect& area) const;

private:
    std::vector<QRect> areas_;
    QSize size_;
};
