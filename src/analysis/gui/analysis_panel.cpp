#include "analysis/gui/analysis_panel.h"

#include "analysis/gui/fit_controls.h"
#include "analysis/gui/process_controls.h"

SigmaTauStyle AnalysisPanel::sigmaTauStyle() const
{
    SigmaTauStyle style;
    process.styleCurves(style);
    style.fitLine = fit.lineStyle();
    return style;
}
