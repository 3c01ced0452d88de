#include "report/render/report_layout.h"

#include "report/render/text_metrics.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr double kMillimetresPerInch = 25.4;

double toPoints(double units)
{
    return units * kPointsPerTemplateUnit;
}

double toUnits(double points)
{
    return points / kPointsPerTemplateUnit;
}

// A band ready to place: its texts expanded and wrapped, its height known.
struct BandInstance {
    const TemplateBand* band = nullptr;
    std::vector<QStringList> lines; // per object; empty for rules and charts
    std::vector<double> object_heights; // per object, template units
    std::vector<double> line_spacing; // per object, template units; 0 for rules and charts
    std::vector<bool> shown; // per object; false in the continuation of a split band
    double height = 0.0; // template units
};

class Layout {
public:
    Layout(const ReportInputs& inputs, int totalPages)
        : inputs_(inputs)
        , total_pages_(totalPages)
    {
    }

    PreparedReport run(const ReportTemplate& report)
    {
        for (const TemplatePage& page : report.pages)
            layoutPage(page);
        return std::move(prepared_);
    }

private:
    void layoutPage(const TemplatePage& page)
    {
        page_ = &page;
        startSheet();
        const TemplateBand* header = nullptr;
        for (const TemplateBand& band : page.bands) {
            switch (band.kind) {
            case BandKind::DataOnce:
                placeFlowing(prepare(band, -1), 0.0);
                break;
            case BandKind::DataHeader:
                header = &band;
                break;
            case BandKind::DataPerRow:
                placeRows(band, header);
                header = nullptr;
                break;
            case BandKind::ReportTitle:
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                break;
            }
        }
    }

    void placeRows(const TemplateBand& band, const TemplateBand* header)
    {
        for (int row = 0; row < inputs_.rowCount; ++row) {
            const BandInstance instance = prepare(band, row);
            if (row == 0 && header) {
                const BandInstance heading = prepare(*header, -1);
                // Rows of a band that does not grow are all as high as the first.
                const double allRows = instance.height * inputs_.rowCount;
                const bool together
                    = header->keepRowsTogether && !band.grows && heading.height + allRows <= limit_ - body_top_;
                placeFlowing(heading, together ? allRows : instance.height);
            } else if (!fits(instance.height) && cursor_ > body_top_) {
                startSheet();
                if (header)
                    place(prepare(*header, -1));
            }
            place(instance);
        }
    }

    bool fits(double height) const { return cursor_ + height <= limit_ + 1e-9; }

    // Places a band at the cursor, on a new sheet when it (and `keepWith`, the
    // height of what must follow it on the same sheet) does not fit.
    void placeFlowing(const BandInstance& instance, double keepWith)
    {
        if (!fits(instance.height + keepWith) && cursor_ > body_top_)
            startSheet();
        place(instance);
    }

    void startSheet()
    {
        const double unitsPerMm = kTemplateUnitsPerInch / kMillimetresPerInch;
        sheet_height_ = page_->heightMm * unitsPerMm;
        prepared_.sheets.push_back({ QSizeF(toPoints(page_->widthMm * unitsPerMm), toPoints(sheet_height_)), {} });

        double top = sheet_height_;
        for (const TemplateBand& band : page_->bands)
            top = std::min(top, band.top);
        cursor_ = page_->bands.empty() ? 0.0 : top;
        limit_ = sheet_height_ - cursor_;

        for (const TemplateBand& band : page_->bands)
            if (band.kind == BandKind::PageFooter)
                limit_ = std::min(limit_, band.top);
        for (const TemplateBand& band : page_->bands) {
            if (band.kind == BandKind::ReportTitle && !title_printed_) {
                place(prepare(band, -1));
                title_printed_ = true;
            }
        }
        for (const TemplateBand& band : page_->bands)
            if (band.kind == BandKind::PageHeader)
                place(prepare(band, -1));
        body_top_ = cursor_;
        for (const TemplateBand& band : page_->bands)
            if (band.kind == BandKind::PageFooter)
                putItems(prepare(band, -1), band.top);
    }

    // Places a band at the cursor. A growing band whose texts run past the
    // sheet's limit is split between lines and continues on the next sheets;
    // what cannot be split (a band too tall without texts) is cut at the limit.
    void place(BandInstance instance)
    {
        while (instance.height > limit_ - cursor_ + 1e-9) {
            std::optional<std::pair<BandInstance, BandInstance>> parts = split(instance, limit_ - cursor_);
            if (!parts)
                break;
            if (parts->first.height <= 0.0) {
                if (cursor_ <= body_top_)
                    break;
                startSheet();
                continue;
            }
            putItems(parts->first, cursor_);
            startSheet();
            instance = std::move(parts->second);
        }
        const double room = std::max(0.0, limit_ - cursor_);
        if (instance.height > room) {
            instance.height = room;
            for (std::size_t i = 0; i < instance.object_heights.size(); ++i) {
                const double offset = instance.band->objects[i].rect.top() - instance.band->top;
                instance.object_heights[i] = std::clamp(room - offset, 0.0, instance.object_heights[i]);
            }
        }
        putItems(instance, cursor_);
        cursor_ += instance.height;
    }

    // The part of a growing band that fits in `room` (its texts cut between
    // lines) and the continuation with the remaining lines; nothing when the
    // band does not grow, when a part other than text does not fit, or when
    // every text fits. The first part has height 0 when not one line fits.
    static std::optional<std::pair<BandInstance, BandInstance>> split(const BandInstance& instance, double room)
    {
        const TemplateBand& band = *instance.band;
        if (!band.grows)
            return std::nullopt;
        BandInstance head = instance;
        BandInstance tail = instance;
        tail.height = 0.0;
        const double padding = toUnits(2 * kTextPadding);
        bool continues = false;
        qsizetype placedLines = 0;
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            if (!instance.shown[i])
                continue;
            const double offset = band.objects[i].rect.top() - band.top;
            tail.shown[i] = false;
            if (instance.line_spacing[i] <= 0.0) {
                if (offset + instance.object_heights[i] > room)
                    return std::nullopt;
                continue;
            }
            const QStringList& lines = instance.lines[i];
            const qsizetype fitting = std::clamp<qsizetype>(
                qsizetype(std::floor((room - offset - padding) / instance.line_spacing[i] + 1e-9)), 0, lines.size());
            placedLines += fitting;
            if (fitting == lines.size())
                continue;
            continues = true;
            head.lines[i] = lines.mid(0, fitting);
            head.object_heights[i] = std::max(0.0, room - offset);
            tail.lines[i] = lines.mid(fitting);
            tail.shown[i] = true;
            tail.object_heights[i] = tail.lines[i].size() * instance.line_spacing[i] + padding;
            tail.height = std::max(tail.height, offset + tail.object_heights[i]);
        }
        if (!continues)
            return std::nullopt;
        head.height = placedLines > 0 ? room : 0.0;
        return std::make_pair(std::move(head), std::move(tail));
    }

    BandInstance prepare(const TemplateBand& band, int row) const
    {
        BandInstance instance;
        instance.band = &band;
        double growth = 0.0;
        for (const TemplateObject& object : band.objects) {
            QStringList lines;
            double height = object.rect.height();
            double spacing = 0.0;
            if (object.kind == ObjectKind::Text) {
                const QFont font = reportFont(kReportFontFamily, object.look.pointSize, object.look.bold);
                const double width = toPoints(object.rect.width()) - 2 * kTextPadding;
                lines = wrapText(expand(object.text, row), font, width);
                spacing = toUnits(lineSpacing(font));
                const double needed = lines.size() * spacing + toUnits(2 * kTextPadding);
                if (band.grows && needed > height) {
                    growth = std::max(growth, needed - height);
                    height = needed;
                }
            }
            instance.lines.push_back(lines);
            instance.object_heights.push_back(height);
            instance.line_spacing.push_back(spacing);
            instance.shown.push_back(true);
        }
        instance.height = band.height + growth;
        return instance;
    }

    QString expand(const QString& text, int row) const
    {
        static const QRegularExpression variable(QStringLiteral("\\[([^\\[\\]]*)\\]"));
        QString result;
        qsizetype from = 0;
        for (const QRegularExpressionMatch& match : variable.globalMatch(text)) {
            result += text.mid(from, match.capturedStart() - from);
            result += valueOf(match.captured(1), row).value_or(match.captured(0));
            from = match.capturedEnd();
        }
        result += text.mid(from);
        return result;
    }

    std::optional<QString> valueOf(const QString& name, int row) const
    {
        if (inputs_.value)
            if (std::optional<QString> value = inputs_.value(name, row))
                return value;
        const QLocale locale = QLocale::system();
        if (name == QLatin1String("Time"))
            return locale.toString(inputs_.preparedAt.time(), QLocale::ShortFormat);
        if (name == QLatin1String("Date"))
            return locale.toString(inputs_.preparedAt.date(), QLocale::ShortFormat);
        if (name.trimmed() == QLatin1String("Page#"))
            return QString::number(prepared_.sheets.size());
        if (name == QLatin1String("TotalPages"))
            return QString::number(total_pages_);
        return std::nullopt;
    }

    // How far an object moves down: as far as the texts above it in its band
    // grew, so that the rule under a page header's path stays under the path
    // when a long path takes several lines.
    static double growthAbove(const BandInstance& instance, std::size_t i)
    {
        const TemplateBand& band = *instance.band;
        double growth = 0.0;
        for (std::size_t j = 0; j < band.objects.size(); ++j) {
            const TemplateObject& above = band.objects[j];
            if (j != i && instance.shown[j] && above.kind == ObjectKind::Text
                && above.rect.bottom() <= band.objects[i].rect.top() + 1e-9)
                growth = std::max(growth, instance.object_heights[j] - above.rect.height());
        }
        return growth;
    }

    void putItems(const BandInstance& instance, double y)
    {
        Sheet& sheet = prepared_.sheets.back();
        const TemplateBand& band = *instance.band;
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            if (!instance.shown[i])
                continue;
            const TemplateObject& object = band.objects[i];
            const double top = y + object.rect.top() - band.top + growthAbove(instance, i);
            const QRectF rect(toPoints(object.rect.left()), toPoints(top), toPoints(object.rect.width()),
                toPoints(instance.object_heights[i]));
            switch (object.kind) {
            case ObjectKind::Text: {
                TextItem item;
                item.rect = rect;
                item.text = instance.lines[i].join(QChar('\n'));
                item.fontFamily = kReportFontFamily;
                item.pointSize = object.look.pointSize;
                item.bold = object.look.bold;
                item.colour = object.look.colour;
                item.alignment = object.look.alignment;
                item.fill = object.look.fill;
                item.frameWidth = toPoints(object.look.frameWidth);
                sheet.items.emplace_back(std::move(item));
                break;
            }
            case ObjectKind::Rule:
                sheet.items.emplace_back(LineItem {
                    QLineF(rect.topLeft(), rect.topRight()), toPoints(object.lineWidth), QColor(Qt::black) });
                break;
            case ObjectKind::Chart:
                if (const auto figure = inputs_.figures.find(object.name); figure != inputs_.figures.end())
                    sheet.items.emplace_back(PictureItem { rect, figure->second });
                break;
            }
        }
    }

    const ReportInputs& inputs_;
    const int total_pages_;
    PreparedReport prepared_;
    const TemplatePage* page_ = nullptr;
    double sheet_height_ = 0.0;
    double cursor_ = 0.0; // template units from the top of the sheet
    double body_top_ = 0.0; // where the bands of the body start on this sheet
    double limit_ = 0.0; // where they must end (the footer's top)
    bool title_printed_ = false;
};

} // namespace

QSizeF objectSizeInPoints(const TemplateObject& object)
{
    return QSizeF(toPoints(object.rect.width()), toPoints(object.rect.height()));
}

PreparedReport prepareReport(const ReportTemplate& report, const ReportInputs& inputs)
{
    const int totalPages = static_cast<int>(Layout(inputs, 0).run(report).sheets.size());
    return Layout(inputs, totalPages).run(report);
}
