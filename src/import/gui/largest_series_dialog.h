#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;
class QSpinBox;

// Edit > Largest Series: the longest series a load makes, gaps included
// (ReaderLimits::maxSamples), which also bounds the text of a .gz file or a
// pipe. A load beyond it is refused with a message that names it.
class LargestSeriesDialog : public QDialog {
public:
    LargestSeriesDialog(QWidget* parent, std::int64_t maxSamples);

    // The number of samples the box holds.
    std::int64_t maxSamples() const;

    QSpinBox* samplesSpin = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
