#include "analysis/gui/statistic_chooser.h"

#include "analysis/statistic_registry.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/help_context.h"

#include <QCheckBox>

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
    const SigmaTauStyle start; // the curves drawn at start-up
    int top = 2;
    for (const StatisticDescriptor* statistic : optionalStatistics()) {
        const QString stem = objectStem(statistic->key);
        const QString title = text(statistic->title);
        const CurveStyle& curve = start.of(*statistic);
        Row row { statistic, new QCheckBox(text(statistic->column), this), new QCheckBox(QStringLiteral("show"), this),
            new ColourSwatch(curve.colour, this) };
        row.compute->setObjectName(stem + QStringLiteral("_Chkbx"));
        row.compute->setGeometry(4, top, 100, kRowHeight - 2);
        row.compute->setToolTip(QStringLiteral("Process computes the %1 too").arg(title));
        row.swatch->setObjectName(stem + QStringLiteral("_Swatch"));
        row.swatch->setGeometry(108, top + 4, 17, 9);
        row.swatch->setToolTip(QStringLiteral("The colour of the %1 curve").arg(title));
        row.show->setObjectName(stem + QStringLiteral("_Show_Chkbx"));
        row.show->setGeometry(130, top, 59, kRowHeight - 2);
        row.show->setChecked(curve.shown);
        row.show->setToolTip(QStringLiteral("Draws the %1 where the results hold it").arg(title));
        for (QWidget* control : std::initializer_list<QWidget*> { row.compute, row.show, row.swatch })
            setHelpContext(control, 1013);
        rows_.push_back(row);
        top += kRowHeight;
    }
}

int StatisticChooser::listHeight()
{
    return static_cast<int>(optionalStatistics().size()) * kRowHeight + 4;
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
