#pragma once

#include <QColor>

#include <map>
#include <string>

struct AnalysisPanel;
struct StatisticDescriptor;

// The colours of the sigma-tau chart's curves, as their swatches show them.
struct CurveColours {
    QColor adev; // and its bounds
    QColor mdev;
    QColor tdev;
    QColor hdev;
    QColor fitLine;
    // The optional statistics' curves, by registry key (its settings key);
    // every entry of the registry in its default colour unless set.
    std::map<std::string, QColor> optional = defaultOptionalColours();

    static std::map<std::string, QColor> defaultOptionalColours();

    bool operator==(const CurveColours&) const = default;
};

// The sigma-tau chart's curve controls: a box shows or hides its curve, a
// swatch asks for a new colour for it.

// ADEV, and its bars when "Error Bar" is checked, from the last results,
// whether or not the current data have been processed; the "Error Bar" box
// redraws the same way.
void showAdevCurve(AnalysisPanel& panel);
// MDEV, TDEV, HDEV and each optional statistic (where Process computed it),
// only from results that belong to the current data; nothing is computed.
void showMdevCurve(AnalysisPanel& panel);
void showTdevCurve(AnalysisPanel& panel);
void showHdevCurve(AnalysisPanel& panel);
void showStatisticCurve(AnalysisPanel& panel, const StatisticDescriptor& statistic);
// The "Error Bar" box: the bounds of every curve shown, as far as the results
// hold them.
void showErrorBars(AnalysisPanel& panel);

// A new colour for a curve (the ADEV one colours its bounds too); nothing
// changes when the user cancels the colour dialog.
void recolourAdevCurve(AnalysisPanel& panel);
void recolourMdevCurve(AnalysisPanel& panel);
void recolourTdevCurve(AnalysisPanel& panel);
void recolourHdevCurve(AnalysisPanel& panel);
void recolourStatisticCurve(AnalysisPanel& panel, const StatisticDescriptor& statistic);
void recolourFitLine(AnalysisPanel& panel);

// The swatches' colours, and the same colours given to every curve at once.
CurveColours curveColours(const AnalysisPanel& panel);
void setCurveColours(AnalysisPanel& panel, const CurveColours& colours);
