#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

// Positions and sizes of a template are in its own unit, 1/91.6256 inch,
// measured from the top-left corner of the sheet.
inline constexpr double kTemplateUnitsPerInch = 91.6256;
inline constexpr double kPointsPerTemplateUnit = 72.0 / kTemplateUnitsPerInch;

// Metric twin of Arial, the template's font.
inline const QString kReportFontFamily = QStringLiteral("Liberation Sans");

enum class BandKind {
    ReportTitle, // once, at the start of the report
    PageHeader, // top of every sheet of its page (after the title on the first sheet)
    DataOnce, // once, in the order of the bands
    DataHeader, // before the rows of the next per-row band, again after a page break
    DataPerRow, // once for every row of the results data set
    PageFooter, // at its own position on every sheet of its page
};

enum class ObjectKind { Text, Rule, Chart };

struct TextLook {
    double pointSize = 10.0;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    std::optional<QColor> fill;
    double frameWidth = 0.0; // template units; 0 = no frame
};

// A text, a horizontal rule (rect.height() is 0, rect.width() its length) or
// a chart placeholder. Text may hold variables in brackets: "[Page# ]".
struct TemplateObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    TextLook look;
    double lineWidth = 0.0; // rules, template units
};

struct TemplateBand {
    QString name;
    BandKind kind = BandKind::DataOnce;
    double top = 0.0;
    double height = 0.0;
    bool grows = false; // extends downwards to fit its texts
    std::vector<TemplateObject> objects;
    // A header that moves to the next sheet with all its rows when they would
    // fit on one sheet but not below what precedes them, so that a short
    // table is never split (and no row stands alone on a sheet).
    bool keepRowsTogether = false;
};

// An A4 portrait page whose bands print on as many sheets as they need.
struct TemplatePage {
    QString name;
    double widthMm = 210.0;
    double heightMm = 297.0;
    std::vector<TemplateBand> bands; // top to bottom
};

struct ReportTemplate {
    std::vector<TemplatePage> pages;

    // The object of that name and kind, or nullptr.
    TemplateObject* findObject(const QString& name, ObjectKind kind);
    const TemplateObject* findObject(const QString& name, ObjectKind kind) const;
};

// Kestra's one report: page 1 with the data section and figures 1 and 2, page 2
// with the processing section, the table of deviations and figure 3.
ReportTemplate kestraReportTemplate();

struct ReportTexts;

// The tables of the optional columns of texts (none for a default run), after
// figure 3 of the second page: their legend, then tables of Tau and at most six
// optional columns each, their cells the table variables named by the headers.
// The columns are as wide as the widest heading on one line (fewer to a table
// when that is wider than the sheet allows), and each table's heading stands
// a little below what precedes it.
void addOptionalResultsTables(ReportTemplate& report, const ReportTexts& texts);

// Writes the filled texts into Memo2, Memo14, Memo1, Memo4 and Memo5, lines
// joined by line feeds; an object missing from the template is skipped.
void applyReportTexts(ReportTemplate& report, const ReportTexts& texts);
