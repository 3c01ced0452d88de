#include "report/render/report_template.h"

#include "report/render/text_metrics.h"
#include "report/report_texts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kTitleFill(235, 235, 235);
const QColor kShade(216, 216, 216);
constexpr double kRuleWidth = 2.0;

TemplateObject text(
    const QString& name, double x, double y, double w, double h, const QString& content, TextLook look = {})
{
    return { name, ObjectKind::Text, QRectF(x, y, w, h), content, look, 0.0 };
}

TextLook bold(double size = 10.0)
{
    TextLook look;
    look.pointSize = size;
    look.bold = true;
    return look;
}

TextLook rightAligned()
{
    TextLook look;
    look.alignment = Qt::AlignRight | Qt::AlignTop;
    return look;
}

TextLook columnHeading()
{
    TextLook look = bold();
    look.alignment = Qt::AlignCenter;
    look.frameWidth = kRuleWidth;
    return look;
}

TextLook cell(bool shaded)
{
    TextLook look;
    if (shaded)
        look.fill = kShade;
    return look;
}

TemplateObject rule(const QString& name, double x, double y, double length)
{
    return { name, ObjectKind::Rule, QRectF(x, y, length, 0.0), {}, {}, kRuleWidth };
}

TemplateObject chart(const QString& name, double x, double y, double w, double h)
{
    return { name, ObjectKind::Chart, QRectF(x, y, w, h), {}, {}, 0.0 };
}

TemplatePage firstPage()
{
    TextLook titleLook = bold(14.0);
    titleLook.alignment = Qt::AlignHCenter | Qt::AlignTop;
    titleLook.fill = kTitleFill;
    TextLook pathLook = bold();
    pathLook.colour = kMaroon;

    TemplatePage page;
    page.bands = {
        { "ReportTitle1", BandKind::ReportTitle, 20, 34, false,
            { text("Memo3", 56, 20, 644, 34, "Kestra generated report", titleLook) } },
        { "PageHeader1", BandKind::PageHeader, 80, 34, true,
            { text("Memo2", 56, 80, 644, 22, "Memo2", pathLook), rule("Line1", 56, 104, 640) } },
        { "MasterData1", BandKind::DataOnce, 140, 46, true, { text("Memo1", 58, 149, 644, 24, "Memo1") } },
        { "MasterData2", BandKind::DataOnce, 220, 346, true,
            { chart("Chart1", 56, 220, 644, 328),
                text("Memo25", 80, 548, 192, 18, "Figure 1 : Processed Data", bold()) } },
        { "MasterData3", BandKind::DataOnce, 592, 22, true, { text("Memo4", 56, 592, 644, 22, "Memo4") } },
        { "MasterData4", BandKind::DataOnce, 640, 336, false,
            { chart("Chart2", 56, 640, 644, 316), text("Memo26", 76, 958, 192, 18, "Figure 2 : Data PSD", bold()) } },
        { "PageFooter2", BandKind::PageFooter, 1000, 24, false,
            { rule("Line2", 56, 1000, 644), text("Memo7", 56, 1006, 184, 18, "[Time] : [Date]"),
                text("Memo8", 448, 1004, 252, 20, "Page [Page# ] of [TotalPages]", rightAligned()) } },
    };
    return page;
}

TemplatePage secondPage()
{
    TextLook pathLook = bold();
    pathLook.colour = kMaroon;
    TextLook legendLook;
    legendLook.pointSize = 8.0;
    const QString legend = QStringLiteral("Tau = average Time\n"
                                          "ADEV = Overlapping ALLAN STD DEV.\n"
                                          "ADEV_Min = ADEV lower bound.\n"
                                          "ADEV_Max = ADEV upper bound.\n"
                                          "MDEV = Modified ALLAN STD DEV.\n"
                                          "TDEV = Time ALLAN STD DEV.\n"
                                          "HDEV = Overlapping HADAMARD STD DEV.");

    TemplatePage page;
    page.name = "Page1";
    page.bands = {
        { "Band1", BandKind::PageHeader, 24, 34, true,
            { text("Memo14", 56, 28, 644, 22, "Memo14", pathLook), rule("Line4", 56, 52, 644) } },
        { "MasterData5", BandKind::DataOnce, 80, 26, true, { text("Memo5", 56, 84, 644, 22, "Memo5") } },
        { "Band2", BandKind::DataOnce, 136, 102, true, { text("Memo28", 56, 136, 644, 94, legend, legendLook) } },
        { "MasterHeader1", BandKind::DataHeader, 276, 26, false,
            { text("Memo11", 56, 276, 84, 18, "Tau", columnHeading()),
                text("Memo15", 140, 276, 84, 18, "ADEV", columnHeading()),
                text("Memo16", 224, 276, 84, 18, "ADEV_Min", columnHeading()),
                text("Memo17", 308, 276, 84, 18, "ADEV_Max", columnHeading()),
                text("Memo18", 392, 276, 84, 18, "MDEV", columnHeading()),
                text("Memo19", 476, 276, 84, 18, "TDEV", columnHeading()),
                text("Memo20", 560, 276, 80, 18, "HDEV", columnHeading()) } },
        { "MasterData6", BandKind::DataPerRow, 336, 18, false,
            { text("Memo6", 56, 336, 80, 18, "[tau]", cell(false)),
                text("Memo12", 140, 336, 80, 18, "[sig]", cell(true)),
                text("Memo13", 224, 336, 80, 18, "[siginf]", cell(false)),
                text("Memo21", 308, 336, 80, 18, "[sigsup]", cell(true)),
                text("Memo22", 392, 336, 80, 18, "[msig]", cell(false)),
                text("Memo23", 476, 336, 80, 18, "[tsig]", cell(true)),
                text("Memo24", 560, 336, 80, 18, "[hsig]", cell(false)) } },
        { "MasterData7", BandKind::DataOnce, 424, 482, false,
            { chart("Chart3", 56, 424, 644, 452),
                text("Memo27", 56, 880, 276, 18, "Figure 3 : Allan Standard Deviation", bold()) } },
        { "PageFooter1", BandKind::PageFooter, 968, 34, false,
            { rule("Line3", 56, 976, 644),
                text("Memo9", 448, 982, 252, 20, "Page [Page# ] of [TotalPages]", rightAligned()),
                text("Memo10", 56, 984, 196, 18, "[Time] : [Date]") } },
    };
    return page;
}

} // namespace

ReportTemplate kestraReportTemplate()
{
    return { { firstPage(), secondPage() } };
}

TemplateObject* ReportTemplate::findObject(const QString& name, ObjectKind kind)
{
    for (TemplatePage& page : pages)
        for (TemplateBand& band : page.bands)
            for (TemplateObject& object : band.objects)
                if (object.kind == kind && object.name == name)
                    return &object;
    return nullptr;
}

const TemplateObject* ReportTemplate::findObject(const QString& name, ObjectKind kind) const
{
    return const_cast<ReportTemplate*>(this)->findObject(name, kind);
}

void applyReportTexts(ReportTemplate& report, const ReportTexts& texts)
{
    const auto joined = [](const std::vector<std::string>& lines) {
        QStringList list;
        for (const std::string& line : lines)
            list << QString::fromStdString(line);
        return list.join(QChar('\n'));
    };
    const std::pair<const char*, QString> filled[] = {
        { "Memo2", QString::fromStdString(texts.filePath) },
        { "Memo14", QString::fromStdString(texts.filePath) },
        { "Memo1", joined(texts.dataSection) },
        { "Memo4", joined(texts.memo4) },
        { "Memo5", joined(texts.processingSection) },
    };
    for (const auto& [name, content] : filled)
        if (TemplateObject* object = report.findObject(QString::fromLatin1(name), ObjectKind::Text))
            object->text = content;
}

void addOptionalResultsTables(ReportTemplate& report, const ReportTexts& texts)
{
    if (texts.optionalColumns.empty())
        return;
    constexpr std::size_t kMostColumnsPerTable = 6; // beside Tau, as many as the first table has
    constexpr double kLeft = 56.0;
    constexpr double kTableWidth = 644.0; // the width of the sheet's texts
    constexpr double kTauWidth = 84.0;
    constexpr double kCellInset = 4.0; // a cell is this much narrower than its heading
    // Space between a table and what stands above it (the legend, the rows of
    // the table before, the page header after a page break).
    constexpr double kSpaceAbove = 16.0;
    // Every column is as wide as the widest heading on one line, and never
    // narrower than the first table's: "TOTDEV_Max" must not wrap.
    const QFont headingFont = reportFont(kReportFontFamily, columnHeading().pointSize, true);
    double columnWidth = kTauWidth;
    for (const std::string& header : texts.optionalColumns) {
        const double points = textWidth(headingFont, QString::fromStdString(header)) + 2 * kTextPadding;
        columnWidth = std::max(columnWidth, std::ceil(points / kPointsPerTemplateUnit) + 6.0);
    }
    const std::size_t perTable = std::clamp<std::size_t>(
        static_cast<std::size_t>((kTableWidth - kTauWidth) / columnWidth), 1, kMostColumnsPerTable);

    std::vector<TemplateBand>& bands = report.pages.back().bands;
    // The page footer stays last; the new bands follow figure 3.
    auto at = bands.end() - 1;
    double top = 910.0;
    QStringList legend { QStringLiteral("Tau = average Time") };
    for (const std::string& line : texts.optionalColumnsLegend)
        legend << QString::fromStdString(line);
    TextLook legendLook;
    legendLook.pointSize = 8.0;
    at = bands.insert(at,
             { QStringLiteral("FurtherLegend"), BandKind::DataOnce, top, 40.0, true,
                 { text(QStringLiteral("FurtherLegendText"), kLeft, top + 8.0, kTableWidth, 24.0,
                     legend.join(QChar('\n')), legendLook) } })
        + 1;
    for (std::size_t first = 0; first < texts.optionalColumns.size(); first += perTable) {
        const std::size_t last = std::min(first + perTable, texts.optionalColumns.size());
        const QString suffix = QString::number(first / perTable + 1);
        top += 40.0;
        const double headingTop = top + kSpaceAbove;
        TemplateBand header { QStringLiteral("FurtherHeader") + suffix, BandKind::DataHeader, top, kSpaceAbove + 26.0,
            false,
            { text(QStringLiteral("FurtherTau") + suffix, kLeft, headingTop, kTauWidth, 18.0, QStringLiteral("Tau"),
                columnHeading()) } };
        header.keepRowsTogether = true;
        top += header.height;
        TemplateBand rows { QStringLiteral("FurtherRows") + suffix, BandKind::DataPerRow, top, 18.0, false,
            { text(QStringLiteral("FurtherTauCell") + suffix, kLeft, top, kTauWidth - kCellInset, 18.0,
                QStringLiteral("[tau]"), cell(false)) } };
        for (std::size_t c = first; c < last; ++c) {
            const QString name = QString::fromStdString(texts.optionalColumns[c]);
            const double x = kLeft + kTauWidth + columnWidth * static_cast<double>(c - first);
            header.objects.push_back(text(
                QStringLiteral("FurtherHeading_") + name, x, headingTop, columnWidth, 18.0, name, columnHeading()));
            rows.objects.push_back(text(QStringLiteral("FurtherCell_") + name, x, rows.top, columnWidth - kCellInset,
                18.0, QLatin1Char('[') + name + QLatin1Char(']'), cell((c - first) % 2 == 0)));
        }
        at = bands.insert(at, std::move(header)) + 1;
        at = bands.insert(at, std::move(rows)) + 1;
    }
}
