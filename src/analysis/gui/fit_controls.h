#pragma once

#include "analysis/line_fit.h"
#include "chart/gui/analysis_charts.h"

#include <QGroupBox>

class ColourSwatch;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The "Fit with a Line" group: a fixed slope or a free one, the points left
// out at either end, the fitted line's visibility and colour, the Fit button.
class FitControls : public QGroupBox {
    Q_OBJECT

public:
    explicit FitControls(QWidget* parent = nullptr);

    // What Fit reads, in two steps: the counts of points to remove, then the
    // fixed slope (when ticked), which Fit reads only once the counts have
    // passed their checks. A ConversionError names an edit's text that is not
    // a number.
    FitSettings pointsLeftOut() const;
    std::optional<double> fixedSlope(char decimalSeparator) const;
    // The fixed slope back to its default after a load.
    void resetEdits(char decimalSeparator);
    // The fitted line as "Show the Line" and its swatch set it.
    CurveStyle lineStyle() const;

    QCheckBox* fixedSlopeCheck = nullptr;
    QLineEdit* slopeEdit = nullptr;
    QLineEdit* skipStartEdit = nullptr; // points left out at the short-τ end
    QLineEdit* skipEndEdit = nullptr; // points left out at the long-τ end
    QCheckBox* showLineCheck = nullptr;
    ColourSwatch* lineSwatch = nullptr;
    QPushButton* fitButton = nullptr;
};
