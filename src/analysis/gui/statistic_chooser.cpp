#include "analysis/gui/statistic_chooser.h"

#include "analysis/statistic_registry.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/help_context.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "totdev" → "Totdev", the stem of the row's object names.
QString objectStem(std::string_view key)
{
    QString stem = text(key);
    if (!stem.isEmpty())
        stem[0] = stem[0].toUpper();
    return stem;
}

} // namespace

StatisticChooser::StatisticChooser(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Statistics_List"));
    setHelpContext(this, 1013);
    setFrameShape(QFrame::StyledPanel);
    // The rows live in a list of their own, which scrolls inside the frame
    // once there are more rows than the frame shows (kVisibleRows); the
    // scroll bar then takes the right edge, and the swatch and the show box
    // move left by its width.
    const std::size_t count = optionalStatistics().size();
    const bool scrolls = count > kVisibleRows;
    const int barWidth = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("Statistics_Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroller->setGeometry(1, 1, 191, listHeight() - 2);
    auto* list = new QWidget;
    list->setFixedSize(191 - barWidth, static_cast<int>(count) * kRowHeight + 2);
    const SigmaTauStyle start; // the curves drawn at start-up
    int top = 1;
    for (const StatisticDescriptor* statistic : optionalStatistics()) {
        const QString stem = objectStem(statistic->key);
        const QString title = text(statistic->title);
        const CurveStyle& curve = start.of(*statistic);
        Row row { statistic, new QCheckBox(text(statistic->column), list), new QCheckBox(QStringLiteral("show"), list),
            new ColourSwatch(curve.colour, list) };
        row.compute->setObjectName(stem + QStringLiteral("_Chkbx"));
        row.compute->setGeometry(3, top, 100 - barWidth, kRowHeight - 2);
        row.compute->setToolTip(QStringLiteral("Process computes the %1 too").arg(title));
        row.swatch->setObjectName(stem + QStringLiteral("_Swatch"));
        row.swatch->setGeometry(107 - barWidth, top + 4, 17, 9);
        row.swatch->setToolTip(QStringLiteral("The colour of the %1 curve").arg(title));
        row.show->setObjectName(stem + QStringLiteral("_Show_Chkbx"));
        row.show->setGeometry(129 - barWidth, top, 59, kRowHeight - 2);
        row.show->setChecked(curve.shown);
        row.show->setToolTip(QStringLiteral("Draws the %1 where the results hold it").arg(title));
        for (QWidget* control : std::initializer_list<QWidget*> { row.compute, row.show, row.swatch })
            setHelpContext(control, 1013);
        rows_.push_back(row);
        top += kRowHeight;
    }
    scroller->setWidget(list);
}

int StatisticChooser::listHeight()
{
    return static_cast<int>(std::min(optionalStatistics().size(), kVisibleRows)) * kRowHeight + 4;
}

const StatisticChooser::Row* StatisticChooser::row(std::string_view key) const
{
    const auto found
        = std::find_if(rows_.begin(), rows_.end(), [key](const Row& row) { return row.statistic->key == key; });
    return found == rows_.end() ? nullptr : &*found;
}

std::vector<std::string> StatisticChooser::computed() const
{
    std::vector<std::string> keys;
    for (const Row& row : rows_)
        if (row.compute->isChecked())
            keys.emplace_back(row.statistic->key);
    return keys;
}

void StatisticChooser::styleCurves(SigmaTauStyle& style) const
{
    for (const Row& row : rows_)
        style.of(*row.statistic) = { row.show->isChecked(), row.swatch->colour() };
}
