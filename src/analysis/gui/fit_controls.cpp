#include "analysis/gui/fit_controls.h"

#include "analysis/command_defaults.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/control_factory.h"
#include "common/gui/edit_values.h"
#include "import/separator_text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

FitControls::FitControls(QWidget* parent)
    : QGroupBox(QStringLiteral("Fit with a Line"), parent)
{
    const SigmaTauStyle start; // the line drawn at start-up
    fixedSlopeCheck = placeCheckBox(this, "Fixed Slope = ", { 8, 16, 113, 17 }, false);
    slopeEdit = placeEdit(this, { 124, 16, 41, 21 }, QString());
    placeLabel(this, "Remove Points :", { 8, 48 });
    skipStartEdit = placeEdit(this, { 8, 72, 25, 21 }, QString::number(kDefaultPointsLeftOutAtStart));
    placeLabel(this, "From the begining ", { 40, 74 });
    fitButton = placeButton(this, "Fit", { 160, 72, 41, 25 });
    fitButton->setObjectName(QStringLiteral("Fit_btn"));
    skipEndEdit = placeEdit(this, { 8, 96, 25, 21 }, QString::number(kDefaultPointsLeftOutAtEnd));
    placeLabel(this, "From the End", { 40, 100 });
    showLineCheck = placeCheckBox(this, "Show the Line", { 8, 128, 105, 17 }, start.fitLine.shown);
    lineSwatch = placeSwatch(this, start.fitLine.colour, { 115, 132, 17, 9 });

    QWidget* const order[] = { fixedSlopeCheck, slopeEdit, skipStartEdit, fitButton, skipEndEdit, showLineCheck };
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

FitSettings FitControls::pointsLeftOut() const
{
    FitSettings settings;
    settings.removeFromBegin = integerFromEdit(skipStartEdit);
    settings.removeFromEnd = integerFromEdit(skipEndEdit);
    return settings;
}

std::optional<double> FitControls::fixedSlope(char decimalSeparator) const
{
    if (!fixedSlopeCheck->isChecked())
        return std::nullopt;
    return floatFromEdit(slopeEdit, decimalSeparator);
}

void FitControls::resetEdits(char decimalSeparator)
{
    slopeEdit->setText(
        QString::fromStdString(fixedText(kDefaultFixedSlope.value, kDefaultFixedSlope.decimals, decimalSeparator)));
}

CurveStyle FitControls::lineStyle() const
{
    return { showLineCheck->isChecked(), lineSwatch->colour() };
}
