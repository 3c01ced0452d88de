#pragma once

#include <qcustomplot.h>

#include <QColor>
#include <QPen>
#include <QString>

// Direction of the bars: the first three along X, the last three along Y.
enum TErrorSeriesStyle { essLeft, essRight, essLeftRight, essTop, essBottom, essTopBottom };
// Unit of ErrorWidth: a percentage of the marker's size, or pixels.
enum TErrorWidthUnits { ewuPercent, ewuPixels };

// One point of an error-bar series: the point, its error value in the unit of
// the bar's axis, its label and its colour (invalid: the series' colour).
struct SciErrorData {
    double key = 0.0;
    double value = 0.0;
    double error = 0.0;
    QString label;
    QColor colour;

    double sortKey() const { return key; }
    static SciErrorData fromSortKey(double sortKey) { return { sortKey, 0.0, 0.0, {}, {} }; }
    static bool sortKeyIsMainKey() { return true; }
    double mainKey() const { return key; }
    double mainValue() const { return value; }
    QCPRange valueRange() const { return QCPRange(value - error, value + error); }
};

// A point series that draws, at each point, a one- or two-sided error bar with
// an end cap. The key axis is horizontal (X) and the value axis vertical (Y).
//
// A bar toward larger values ends at the pixel of y + e (x + e); a bar toward
// smaller values ends at the pixel of y − e (x − e). On a linear axis this is
// the same pixel length both ways; on a logarithmic axis the two lengths differ,
// and each bar ends exactly at its bound, so the plot shows the interval that the
// results table prints. A bound outside a logarithmic axis' domain (y − e ≤ 0)
// runs the bar to the edge of the plot, without a cap.
class TSciErrorSeries : public QCPAbstractPlottable1D<SciErrorData> {
    Q_OBJECT

public:
    TSciErrorSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // Adds (x, y) with its error value; returns the index of the new point. An
    // invalid colour makes the point take the series' colour.
    int AddErrorPoint(
        double x, double y, double error, const QString& label = QString(), const QColor& colour = QColor());
    double GetErrorValue(int index) const;
    void SetErrorValue(int index, double value); // no repaint
    // Replaces the error values of the first points, one per value.
    void clear();
    int count() const { return dataCount(); }
    const SciErrorData& point(int index) const;

    QPen ErrorPen() const { return errorPen_; }
    // Copies the pen, then gives the series the pen's colour.
    void SetErrorPen(const QPen& pen);
    // The series' colour, which the bars take too.
    QColor SeriesColor() const { return pen().color(); }
    void SetSeriesColor(const QColor& colour);

    TErrorSeriesStyle ErrorStyle() const { return errorStyle_; }
    void SetErrorStyle(TErrorSeriesStyle style);
    int ErrorWidth() const { return errorWidth_; }
    void SetErrorWidth(int width);
    TErrorWidthUnits ErrorWidthUnits() const { return errorWidthUnits_; }
    void SetErrorWidthUnits(TErrorWidthUnits units);

    // The point marker: its size in pixels sets the cap width in ewuPercent.
    double markerSize() const { return markerSize_; }
    void setMarkerSize(double pixels);
    bool markerVisible() const { return markerVisible_; }
    void setMarkerVisible(bool visible);

    // The cap width in pixels for the current width, unit and marker size.
    int capWidthPixels() const;

    // The value range used by automatic scaling: up to the largest y + e, down
    // to the smallest y − e (the smallest y for essTop); 0 for no points.
    double MaxYValue() const;
    double MinYValue() const;

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
        const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    bool horizontal() const { return errorStyle_ <= essLeftRight; }
    // The canvas takes ErrorPen, in the colour of point `index` (−1: the pen's own).
    void PrepareErrorPen(QCPPainter* painter, int index) const;
    // Where a bar ends along its axis, in pixels, and whether it has a cap there.
    struct BarEnd {
        double pixel;
        bool capped;
    };
    // The bars of one point from `origin`, toward larger and toward smaller
    // values; the style says which of the two are drawn, larger values first for
    // vertical styles and smaller values first for horizontal ones.
    void DrawError(QCPPainter* painter, QPointF origin, int capWidth, BarEnd towardLarger, BarEnd towardSmaller) const;
    BarEnd barEnd(const QCPAxis* axis, double from, double to) const;
    void drawValue(QCPPainter* painter, int index) const;
    void repaint();

    QPen errorPen_;
    TErrorSeriesStyle errorStyle_ = essTopBottom;
    int errorWidth_ = 300;
    TErrorWidthUnits errorWidthUnits_ = ewuPercent;
    double markerSize_ = 4.0;
    bool markerVisible_ = true;
};
