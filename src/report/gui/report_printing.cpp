#include "report/gui/report_printing.h"

#include "report/render/sheet_painter.h"

#include <QPainter>
#include <QPrinter>

QString printReport(const PreparedReport& report, QPrinter& printer)
{
    if (report.sheets.empty())
        return QStringLiteral("The report has no pages to print.");
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer cannot be started.");
    for (std::size_t i = 0; i < report.sheets.size(); ++i) {
        if (i > 0)
            printer.newPage();
        paintSheet(painter, report.sheets[i], printer.pageLayout().paintRectPixels(printer.resolution()));
    }
    if (!painter.end())
        return QStringLiteral("The printer cannot finish the report.");
    return {};
}
