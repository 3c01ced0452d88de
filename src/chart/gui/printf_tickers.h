#pragma once

#include <qcustomplot.h>

#include <string>

// Tick labels written with a printf format ("%5.5g"), always with "." as the
// decimal point.
QString printfTickLabel(const std::string& format, double tick);

// An axis ticker of kind `Base` (QCPAxisTicker for a linear axis,
// QCPAxisTickerLog for decades) whose labels use a printf format.
template <typename Base> class PrintfTickerOf : public Base {
public:
    explicit PrintfTickerOf(std::string format)
        : format_(std::move(format))
    {
    }

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return printfTickLabel(format_, tick); }

private:
    std::string format_;
};

using PrintfTicker = PrintfTickerOf<QCPAxisTicker>;
using PrintfLogTicker = PrintfTickerOf<QCPAxisTickerLog>;
