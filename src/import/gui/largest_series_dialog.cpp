#include "import/gui/largest_series_dialog.h"

#include "common/app_texts.h"
#include "import/reader_limits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

LargestSeriesDialog::LargestSeriesDialog(QWidget* parent, std::int64_t maxSamples)
    : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Largest Series"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    samplesSpin = new QSpinBox(this);
    samplesSpin->setObjectName(QStringLiteral("LargestSeriesSpin"));
    // A whole-number box holds int: 2 147 483 647 samples, 17 GB of doubles;
    // kestra-cli --max-samples goes further.
    samplesSpin->setRange(1, std::numeric_limits<int>::max());
    samplesSpin->setGroupSeparatorShown(true);
    samplesSpin->setSuffix(QStringLiteral(" samples"));
    samplesSpin->setValue(static_cast<int>(std::clamp<std::int64_t>(maxSamples, 1, std::numeric_limits<int>::max())));
    auto* note = new QLabel(QStringLiteral("The longest series a load makes, gaps included (default %L1 samples).\n"
                                           "A compressed file or a pipe may hold %2 bytes of text a sample.")
                                .arg(static_cast<qlonglong>(ReaderLimits::kDefaultMaxSamples))
                                .arg(static_cast<qulonglong>(ReaderLimits::kTextBytesPerSample)),
        this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Largest series:"), samplesSpin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

std::int64_t LargestSeriesDialog::maxSamples() const
{
    return samplesSpin->value();
}
