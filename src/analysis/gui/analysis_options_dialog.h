#pragma once

#include "analysis/tau_grid.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

// "Analysis Options": the τ grid of the averaging factors Process visits. The
// per-decade count is offered only with the per-decade grid.
class AnalysisOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit AnalysisOptionsDialog(const TauGrid& grid, QWidget* parent = nullptr);

    // The grid the controls show.
    TauGrid grid() const;

    QComboBox* tauGridList = nullptr; // Octave, Decade, All, Per decade, in TauGrid::Kind order
    QSpinBox* perDecadeSpin = nullptr; // K of the per-decade grid
};
