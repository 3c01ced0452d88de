#include "analysis/gui/preprocess_controls.h"

#include "analysis/command_defaults.h"
#include "common/gui/control_factory.h"
#include "common/gui/edit_values.h"
#include "common/gui/help_context.h"
#include "import/separator_text.h"
#include "report/report_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

PreprocessControls::PreprocessControls(QWidget* parent)
    : QGroupBox(QStringLiteral("PreProcess"), parent)
{
    multiplyCheck = placeCheckBox(this, "Multiply by c =", { 14, 16, 113, 25 }, false, "Data = c * Data");
    // The boxes are as wide as their captions need in the desktop's font; the
    // edits stand at the group's right edge.
    factorEdit = placeEdit(this, { 152, 16, 49, 21 }, QString());
    addConstantCheck = placeCheckBox(this, "Add a Constant a =", { 14, 48, 137, 17 }, false);
    constantEdit = placeEdit(this, { 152, 48, 49, 21 }, QString());
    removeOutliersCheck
        = placeCheckBox(this, "Remove Outliers", { 14, 73, 137, 25 }, false, "Values that exceed 3 sigma a removed");
    frequencyDomainCheck = placeCheckBox(
        this, "Frequency Domain", { 14, 104, 137, 17 }, false, "See The Spectrum \n& Predict the noise Type");
    frequencyDomainCheck->setObjectName(QStringLiteral("Freq_dom_chkbx_"));
    setHelpContext(frequencyDomainCheck, 1003);
    preprocessButton = placeButton(this, "PreProcess", { 112, 128, 89, 25 }, "Preprocess the data");
    preprocessButton->setObjectName(QStringLiteral("preProc_btn"));
    setHelpContext(preprocessButton, 1004);

    setTabOrder(multiplyCheck, factorEdit);
    setTabOrder(factorEdit, addConstantCheck);
    setTabOrder(addConstantCheck, constantEdit);
    setTabOrder(constantEdit, removeOutliersCheck);
    setTabOrder(removeOutliersCheck, frequencyDomainCheck);
    setTabOrder(frequencyDomainCheck, preprocessButton);
}

PreprocessSettings PreprocessControls::settings(char decimalSeparator) const
{
    PreprocessSettings settings;
    if (multiplyCheck->isChecked())
        settings.c = floatFromEdit(factorEdit, decimalSeparator);
    if (addConstantCheck->isChecked())
        settings.a = floatFromEdit(constantEdit, decimalSeparator);
    settings.removeOutliers = removeOutliersCheck->isChecked();
    return settings;
}

void PreprocessControls::describeForReport(ReportControls& controls) const
{
    controls.multiply = multiplyCheck->isChecked();
    controls.multiplyText = factorEdit->text().toStdString();
    controls.addConstant = addConstantCheck->isChecked();
    controls.addConstantText = constantEdit->text().toStdString();
    controls.removeOutliers = removeOutliersCheck->isChecked();
}

void PreprocessControls::resetEdits(char decimalSeparator)
{
    factorEdit->setText(
        QString::fromStdString(fixedText(kDefaultMultiplier.value, kDefaultMultiplier.decimals, decimalSeparator)));
    constantEdit->setText(QString::fromStdString(
        fixedText(kDefaultAddedConstant.value, kDefaultAddedConstant.decimals, decimalSeparator)));
}

void PreprocessControls::untickFrequencyDomainQuietly()
{
    const QSignalBlocker quiet(frequencyDomainCheck);
    frequencyDomainCheck->setChecked(false);
}
