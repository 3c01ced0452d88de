#include "report/gui/plot_edit_dialog.h"

#include "chart/gui/kestra_chart.h"
#include "common/app_texts.h"
#include "common/c_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <utility>

namespace {

QString numberText(double value)
{
    return QString::fromStdString(cformat("%.10g", value));
}

// A number typed with "." as decimal point, as the axis ranges are shown.
bool parseNumber(const QString& text, double& value)
{
    const std::string s = text.trimmed().toStdString();
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// The sides the legend can take, in the order the dialog lists them.
constexpr std::pair<KestraChart::LegendSide, const char*> kLegendSides[] = {
    { KestraChart::LegendSide::Right, "Right" },
    { KestraChart::LegendSide::Left, "Left" },
    { KestraChart::LegendSide::Top, "Top" },
    { KestraChart::LegendSide::Bottom, "Bottom" },
};

} // namespace

PlotEditDialog::PlotEditDialog(KestraChart* chart, QWidget* parent)
    : QDialog(parent)
    , chart_(chart)
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Plot Edit"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* tabs = new QTabWidget;
    tabs->addTab(createTitlesPage(), QStringLiteral("Titles"));
    tabs->addTab(createAxesPage(), QStringLiteral("Axes"));
    tabs->addTab(createLegendPage(), QStringLiteral("Legend"));
    tabs->addTab(createSeriesPage(), QStringLiteral("Series"));
    problem = new QLabel;
    problem->setStyleSheet(QStringLiteral("color: maroon"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    resize(460, 340);
}

QWidget* PlotEditDialog::createTitlesPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    titleEdit = new QLineEdit(chart_->title()->text());
    subtitleEdit = new QLineEdit(chart_->subtitle()->text());
    footerEdit = new QLineEdit(chart_->footer()->text());
    form->addRow(QStringLiteral("Title"), titleEdit);
    form->addRow(QStringLiteral("Subtitle"), subtitleEdit);
    form->addRow(QStringLiteral("Footer"), footerEdit);
    return page;
}

PlotEditDialog::AxisFields PlotEditDialog::axisFields(QCPAxis* axis)
{
    return { new QLineEdit(axis->label()), new QLineEdit(numberText(axis->range().lower)),
        new QLineEdit(numberText(axis->range().upper)) };
}

QWidget* PlotEditDialog::createAxesPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    bottomAxis = axisFields(chart_->xAxis);
    leftAxis = axisFields(chart_->yAxis);
    form->addRow(QStringLiteral("Bottom axis title"), bottomAxis.title);
    form->addRow(QStringLiteral("Bottom axis minimum"), bottomAxis.minimum);
    form->addRow(QStringLiteral("Bottom axis maximum"), bottomAxis.maximum);
    form->addRow(QStringLiteral("Left axis title"), leftAxis.title);
    form->addRow(QStringLiteral("Left axis minimum"), leftAxis.minimum);
    form->addRow(QStringLiteral("Left axis maximum"), leftAxis.maximum);
    return page;
}

QWidget* PlotEditDialog::createLegendPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    legendVisible = new QCheckBox(QStringLiteral("Show the legend"));
    legendVisible->setChecked(chart_->legendShown());
    legendSide = new QComboBox;
    for (const auto& [side, name] : kLegendSides) {
        legendSide->addItem(QString::fromLatin1(name));
        if (side == chart_->legendSide())
            legendSide->setCurrentIndex(legendSide->count() - 1);
    }
    form->addRow(legendVisible);
    form->addRow(QStringLiteral("Beside the axes, at the"), legendSide);
    return page;
}

QWidget* PlotEditDialog::createSeriesPage()
{
    seriesTitles = new QTableWidget(chart_->plottableCount(), 1);
    seriesTitles->setHorizontalHeaderLabels({ QStringLiteral("Series title") });
    seriesTitles->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < chart_->plottableCount(); ++i)
        seriesTitles->setItem(i, 0, new QTableWidgetItem(chart_->plottable(i)->name()));
    return seriesTitles;
}

bool PlotEditDialog::readRange(
    const AxisFields& fields, const QCPAxis* axis, double& lower, double& upper, QString& why) const
{
    if (!parseNumber(fields.minimum->text(), lower) || !parseNumber(fields.maximum->text(), upper)) {
        why = QStringLiteral("'%1' .. '%2' is not a range of numbers")
                  .arg(fields.minimum->text(), fields.maximum->text());
        return false;
    }
    if (!(lower < upper)) {
        why = QStringLiteral("The minimum %1 must be below the maximum %2")
                  .arg(fields.minimum->text(), fields.maximum->text());
        return false;
    }
    if (axis->scaleType() == QCPAxis::stLogarithmic && lower <= 0) {
        why = QStringLiteral("A logarithmic axis needs a minimum above 0, not %1").arg(fields.minimum->text());
        return false;
    }
    return true;
}

void PlotEditDialog::accept()
{
    double xLower = 0, xUpper = 0, yLower = 0, yUpper = 0;
    QString why;
    if (!readRange(bottomAxis, chart_->xAxis, xLower, xUpper, why)
        || !readRange(leftAxis, chart_->yAxis, yLower, yUpper, why)) {
        problem->setText(why);
        return;
    }
    chart_->title()->setText(titleEdit->text());
    chart_->subtitle()->setText(subtitleEdit->text());
    chart_->footer()->setText(footerEdit->text());
    chart_->xAxis->setLabel(bottomAxis.title->text());
    chart_->yAxis->setLabel(leftAxis.title->text());
    chart_->xAxis->setRange(xLower, xUpper);
    chart_->yAxis->setRange(yLower, yUpper);
    chart_->setLegendShown(legendVisible->isChecked());
    chart_->setLegendSide(kLegendSides[legendSide->currentIndex()].first);
    for (int i = 0; i < chart_->plottableCount() && i < seriesTitles->rowCount(); ++i)
        chart_->plottable(i)->setName(seriesTitles->item(i, 0)->text());
    chart_->replot();
    QDialog::accept();
}
