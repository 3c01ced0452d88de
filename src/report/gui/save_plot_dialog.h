#pragma once

#include "report/figures/chart_picture.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// "<program> : Save Plot As": the size of the picture in millimetres, the
// resolution of a PNG (a vector picture has none, so the box is disabled for
// SVG and PDF) and whether the title row with the program's name is kept.
// The PNG's size in pixels is shown as the boxes change.
class SavePlotDialog : public QDialog {
    Q_OBJECT

public:
    SavePlotDialog(const ChartPictureSettings& initial, bool bitmap, QWidget* parent);

    ChartPictureSettings settings() const;

    QDoubleSpinBox* widthBox = nullptr;
    QDoubleSpinBox* heightBox = nullptr;
    QSpinBox* dpiBox = nullptr;
    QCheckBox* includeTitleCheck = nullptr;
    QLabel* pixelsLabel = nullptr; // "1890 × 1299 pixels", empty for a vector picture

private:
    void showPixels();

    bool bitmap_;
};
