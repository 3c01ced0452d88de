#include "report/gui/save_plot_dialog.h"

#include "common/app_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// From a stamp to a poster; resolutions from a screen to a photo printer.
constexpr double kMinSideMm = 10.0;
constexpr double kMaxSideMm = 1000.0;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 1200;

QDoubleSpinBox* sideBox(double value)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(kMinSideMm, kMaxSideMm);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

SavePlotDialog::SavePlotDialog(const ChartPictureSettings& initial, bool bitmap, QWidget* parent)
    : QDialog(parent)
    , bitmap_(bitmap)
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Save Plot As"));
    widthBox = sideBox(initial.widthMm);
    heightBox = sideBox(initial.heightMm);
    dpiBox = new QSpinBox;
    dpiBox->setRange(kMinDpi, kMaxDpi);
    dpiBox->setSuffix(QStringLiteral(" dpi"));
    dpiBox->setValue(initial.dpi);
    dpiBox->setEnabled(bitmap);
    includeTitleCheck = new QCheckBox(QStringLiteral("Include the title"));
    includeTitleCheck->setChecked(initial.includeTitle);
    pixelsLabel = new QLabel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width:"), widthBox);
    form->addRow(QStringLiteral("Height:"), heightBox);
    form->addRow(QStringLiteral("Resolution:"), dpiBox);
    form->addRow(QString(), pixelsLabel);
    form->addRow(QString(), includeTitleCheck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(form);
    rows->addWidget(buttons);

    connect(widthBox, &QDoubleSpinBox::valueChanged, this, &SavePlotDialog::showPixels);
    connect(heightBox, &QDoubleSpinBox::valueChanged, this, &SavePlotDialog::showPixels);
    connect(dpiBox, &QSpinBox::valueChanged, this, &SavePlotDialog::showPixels);
    showPixels();
}

ChartPictureSettings SavePlotDialog::settings() const
{
    return { widthBox->value(), heightBox->value(), dpiBox->value(), includeTitleCheck->isChecked() };
}

void SavePlotDialog::showPixels()
{
    if (!bitmap_)
        return;
    const QSize pixels = chartPicturePixels(settings());
    pixelsLabel->setText(QStringLiteral("%1 \u00d7 %2 pixels").arg(pixels.width()).arg(pixels.height()));
}
