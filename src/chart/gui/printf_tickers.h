#pragma once

#include <qcustomplot.h>

#include <string>

// Axis tickers whose labels are printf-formatted ("%5.5g"), always with "." as
// the decimal point, on a linear or a logarithmic (decade) axis.
class PrintfTicker : public QCPAxisTicker {
public:
    explicit PrintfTicker(std::string format) : format_(std::move(format)) {}

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    std::string format_;
};

class PrintfLogTicker : public QCPAxisTickerLog {
public:
    explicit PrintfLogTicker(std::string format) : format_(std::move(format)) {}

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    std::string format_;
};
