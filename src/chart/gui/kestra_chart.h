#pragma once

#include <qcustomplot.h>

#include <functional>

// One of the program's charts: white, with the program's title, a subtitle and
// the footer; zoom by dragging a rectangle, a double click goes back to the full
// view; optionally a marks tip that shows the X and Y of the point under the
// mouse. The legend, when shown, sits beside the axes, never over them, so it
// hides no point on screen, in print or in a report.
class KestraChart : public QCustomPlot {
    Q_OBJECT

public:
    // Which side of the axes the legend takes.
    enum class LegendSide { Right, Left, Top, Bottom };

    // The blank around a printed chart, in per cent of the page's width (left,
    // right) and height (top, bottom).
    struct PrintMargins {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    KestraChart(const QString& subtitle, QWidget* parent = nullptr);

    QCPTextElement* title() const { return title_; }
    QCPTextElement* subtitle() const { return subtitle_; }
    QCPTextElement* footer() const { return footer_; }

    // Whether the title row with the program's name stands above the subtitle;
    // a picture saved without it gives the axes that row's height.
    bool titleShown() const { return title_->layout() != nullptr; }
    void setTitleShown(bool shown);

    // What a double click does; the default rescales every axis to the data shown.
    void setFullView(std::function<void()> fullView) { fullView_ = std::move(fullView); }
    void showFullView();

    // An axis range that maps [lower, upper] onto the middle 90 % of the axis,
    // so the outermost points and their caps are not cut at the frame (on a
    // logarithmic axis in decades); axisRange gives [lower, upper] back.
    static void setInsetRange(QCPAxis* axis, double lower, double upper);
    static QCPRange insetRange(const QCPAxis* axis);

    const PrintMargins& printMargins() const { return printMargins_; }
    void setPrintMargins(const PrintMargins& margins) { printMargins_ = margins; }
    // Whether the printed chart keeps the proportions it has on screen rather
    // than filling the page within its margins.
    bool printProportional() const { return printProportional_; }
    void setPrintProportional(bool proportional) { printProportional_ = proportional; }

    bool legendShown() const { return legend->visible(); }
    LegendSide legendSide() const { return legendSide_; }
    void setLegendShown(bool shown);
    void setLegendSide(LegendSide side);

    void setMarksTip(bool enabled) { marksTip_ = enabled; }
    // The text of the marks tip for point `index` of `series`; an empty text
    // leaves the chart's own ("X  Y").
    using PointTip = std::function<QString(const QCPAbstractPlottable* series, int index)>;
    void setPointTip(PointTip tip) { pointTip_ = std::move(tip); }
    // The text of the marks tip at a widget position, empty when no point is near.
    QString marksTipAt(const QPointF& pos);

    // printf format of a series' values in the marks tip ("%5.2g"); "%g" when unset.
    static void setValueFormat(QCPAbstractPlottable* series, const char* format);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Lays the axes and the legend out again for the legend's side; a hidden
    // legend takes no room.
    void placeLegend();

    QCPLayoutGrid* plotArea_; // the axes and, beside them, the legend
    QCPLayoutGrid* legendSlot_ = nullptr; // the legend and the space that aligns it
    LegendSide legendSide_ = LegendSide::Right;
    PrintMargins printMargins_;
    bool printProportional_ = false;
    QCPTextElement* title_;
    QCPTextElement* subtitle_;
    QCPTextElement* footer_;
    std::function<void()> fullView_;
    bool marksTip_ = false;
    PointTip pointTip_;
};
