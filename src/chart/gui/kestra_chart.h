#pragma once

#include <qcustomplot.h>

#include <functional>

// One of the program's charts: white, with the program's title, a subtitle and
// the footer; zoom by dragging a rectangle, a double click goes back to the full
// view; optionally a marks tip that shows the X and Y of the point under the
// mouse.
class KestraChart : public QCustomPlot {
    Q_OBJECT

public:
    KestraChart(const QString& subtitle, QWidget* parent = nullptr);

    QCPTextElement* title() const { return title_; }
    QCPTextElement* subtitle() const { return subtitle_; }
    QCPTextElement* footer() const { return footer_; }

    // What a double click does; the default rescales every axis to the data shown.
    void setFullView(std::function<void()> fullView) { fullView_ = std::move(fullView); }
    void showFullView();

    // An axis range that maps [lower, upper] onto the middle 90 % of the axis,
    // so the outermost points and their caps are not cut at the frame (on a
    // logarithmic axis in decades); axisRange gives [lower, upper] back.
    static void setInsetRange(QCPAxis* axis, double lower, double upper);
    static QCPRange insetRange(const QCPAxis* axis);

    void setMarksTip(bool enabled) { marksTip_ = enabled; }
    // The text of the marks tip at a widget position, empty when no point is near.
    QString marksTipAt(const QPointF& pos);

    // printf format of a series' values in the marks tip ("%5.2g"); "%g" when unset.
    static void setValueFormat(QCPAbstractPlottable* series, const char* format);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QCPTextElement* title_;
    QCPTextElement* subtitle_;
    QCPTextElement* footer_;
    std::function<void()> fullView_;
    bool marksTip_ = false;
};
