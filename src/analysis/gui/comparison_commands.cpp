#include "analysis/gui/comparison_commands.h"

#include "analysis/gui/analysis_panel.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/message_titles.h"
#include "workspace/workspace.h"

#include <QFileInfo>

void keepForComparison(AnalysisPanel& panel)
{
    Dialogs& dialogs = panel.host.dialogs();
    if (!panel.ws.processed) {
        dialogs.message(QString::fromLatin1(kWarningTitle), QStringLiteral("You Must Process Before !!"));
        return;
    }
    const QString name = QFileInfo(QString::fromStdString(panel.ws.file_name)).fileName();
    if (!panel.charts.keepAdevCurve(panel.ws, name)) {
        dialogs.message(QString::fromLatin1(kWarningTitle),
            QStringLiteral("%1 curves are kept for comparison already: clear them (Process > Clear comparisons) "
                           "to keep another one.")
                .arg(AnalysisCharts::kMaxKeptCurves));
        return;
    }
    panel.charts.AdjustSigmaAxis();
}

void clearComparisons(AnalysisPanel& panel)
{
    panel.charts.clearKeptCurves();
    panel.charts.AdjustSigmaAxis();
}
