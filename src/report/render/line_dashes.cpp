#include "report/render/line_dashes.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numeric>

std::optional<QList<QPolygonF>> dashPieces(
    const QPolygonF& line, const QPen& pen, double widthPixels, qsizetype maxPieces)
{
    const QList<qreal> pattern = pen.dashPattern();
    const double unit = std::max(1.0, widthPixels);
    const double period = std::accumulate(pattern.begin(), pattern.end(), 0.0) * unit;
    // A pattern with a negative or infinite entry has no dashes to lay out.
    const bool measurable
        = std::all_of(pattern.begin(), pattern.end(), [](qreal entry) { return entry >= 0 && std::isfinite(entry); });
    if (line.size() < 2 || !measurable || !(period > 0))
        return QList<QPolygonF> { line };
    // Every period holds at most half the pattern's entries (rounded up) as
    // dashes; the line starts and ends inside a period.
    double lineLength = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        lineLength += QLineF(line[i - 1], line[i]).length();
    const double periods = std::floor(lineLength / period) + 2;
    if (!(periods * double((pattern.size() + 1) / 2) <= double(maxPieces)))
        return std::nullopt;
    qsizetype index = 0;
    double left = pattern[0] * unit; // of the current dash or gap
    const auto next = [&] {
        index = (index + 1) % pattern.size();
        left = pattern[index] * unit;
    };
    for (double offset = std::fmod(pen.dashOffset() * unit, period); offset > 0;) {
        const double step = std::min(offset, left);
        offset -= step;
        left -= step;
        if (left <= 0)
            next();
    }
    const auto dash = [&index] { return index % 2 == 0; }; // else a gap
    QList<QPolygonF> pieces;
    QPolygonF piece;
    if (dash())
        piece << line.first();
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF from = line[i - 1];
        double length = QLineF(from, line[i]).length();
        while (length > left) {
            const QPointF at = from + (line[i] - from) * (left / length);
            if (dash()) {
                pieces << (piece << at);
                piece.clear();
            } else {
                piece = QPolygonF { at };
            }
            from = at;
            length -= left;
            next();
        }
        left -= length;
        if (dash())
            piece << line[i];
    }
    if (dash() && piece.size() > 1)
        pieces << piece;
    return pieces;
}
