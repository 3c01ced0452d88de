#include "chart/gui/printf_tickers.h"

#include "common/c_format.h"

QString printfTickLabel(const std::string& format, double tick)
{
    // The format is one of the program's own, with a single %g-style conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return QString::fromStdString(cformat(format.c_str(), tick)).trimmed();
#pragma GCC diagnostic pop
}
