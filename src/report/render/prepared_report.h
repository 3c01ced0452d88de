#pragma once

#include "report/render/svg_figure.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <optional>
#include <variant>
#include <vector>

// A finished report: sheets of drawing items with every variable replaced and
// every band laid out. Geometry is in points (1/72 inch) from the top-left
// corner of the sheet. The same prepared report is painted on screen, printed,
// exported and written to a report file.

struct TextItem {
    QRectF rect;
    QString text; // final lines, separated by line feeds; never wrapped again
    QString fontFamily;
    double pointSize = 10.0;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    std::optional<QColor> fill;
    double frameWidth = 0.0; // points; 0 = no frame
};

struct LineItem {
    QLineF line;
    double width = 1.0; // points
    QColor colour = Qt::black;
};

// A vector figure, stretched into rect.
struct PictureItem {
    QRectF rect;
    SvgFigure figure;
};

using SheetItem = std::variant<TextItem, LineItem, PictureItem>;

struct Sheet {
    QSizeF size; // points; A4 is 595.28 × 841.89
    std::vector<SheetItem> items;
};

struct PreparedReport {
    std::vector<Sheet> sheets;
};
