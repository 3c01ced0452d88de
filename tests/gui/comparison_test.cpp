#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "load_helpers.h"
#include "qstring_printer.h"
#include "report/gui/report_preview.h"
#include "window_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <variant>

namespace {

const QStringList kFixedLegend = { "ADEV", "Lower Bound", "Upper Bound", "MDEV", "TDEV", "HDEV" };

// A window in which files of white-FM values are loaded, preprocessed and
// processed in turn.
struct Comparison : WindowFixture {
    QTemporaryDir folder;

    Comparison() { window->setDecimalSeparator('.'); }

    void loadAndProcess(const QString& name, unsigned seed, double scale)
    {
        const QString path = folder.filePath(name);
        writeWhiteFmFile(path, 500, seed, scale);
        loadValidated(*window, *dialogs, path);
        window->preprocessControls().preprocessButton->click();
        window->processControls().processButton->click();
        ASSERT_TRUE(window->workspace().processed);
        ASSERT_EQ(window->workspace().file_name, path.toStdString());
        shown.clear(); // the open and Load Data File dialogs
    }

    void keep() { window->actions().keepForComparison->trigger(); }

    QStringList legendNames() const
    {
        const QCPLegend* legend = window->charts().sigmaTauChart->legend;
        QStringList names;
        for (int i = 0; i < legend->itemCount(); ++i)
            names << static_cast<QCPPlottableLegendItem*>(legend->item(i))->plottable()->name();
        return names;
    }
};

TEST_F(Comparison, AKeptCurveStaysAsItWasThroughANewLoadAndProcess)
{
    // Nothing to keep before a Process: the command is off.
    EXPECT_FALSE(window->actions().keepForComparison->isEnabled());
    keep();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(window->charts().keptCurves().empty());

    loadAndProcess("first.dat", 11, 1e-11);
    const AnalysisWorkspace& ws = window->workspace();
    std::vector<std::pair<double, double>> first;
    for (int i = 1; i <= ws.n_tau; ++i)
        first.emplace_back(ws.tau(static_cast<std::size_t>(i)), ws.adev(static_cast<std::size_t>(i)));
    keep();
    ASSERT_EQ(window->charts().keptCurves().size(), 1u);
    const QCPGraph* kept = window->charts().keptCurves().front();
    EXPECT_EQ(kept->name(), "first.dat");

    loadAndProcess("second.dat", 12, 3e-11);
    ASSERT_NE(ws.adev(1), first.front().second);
    ASSERT_EQ(window->charts().keptCurves().size(), 1u);
    ASSERT_EQ(kept->dataCount(), static_cast<int>(first.size()));
    for (int i = 0; i < kept->dataCount(); ++i) {
        EXPECT_EQ(kept->data()->at(i)->key, first[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(kept->data()->at(i)->value, first[static_cast<std::size_t>(i)].second) << i;
    }
    EXPECT_EQ(legendNames(), kFixedLegend + QStringList { "first.dat" });
    EXPECT_NE(kept->pen().color(), window->charts().adevCurve->pen().color());
    // The kept curve counts for the axes: its points stay inside them.
    const QCPRange sigmas = window->charts().sigmaTauChart->yAxis->range();
    for (const auto& [tau, adev] : first)
        EXPECT_TRUE(sigmas.contains(adev)) << tau;
    EXPECT_TRUE(shown.empty());

    // The report's sigma-tau figure, drawn from the chart, shows it in its colour.
    const QByteArray keptColour = kept->pen().color().name().toLatin1();
    int figuresWithIt = 0;
    dialogs->answerModal = [&](QDialog& d) {
        for (const Sheet& sheet : dynamic_cast<ReportPreview&>(d).report().sheets)
            for (const SheetItem& item : sheet.items)
                if (const auto* picture = std::get_if<PictureItem>(&item))
                    figuresWithIt += picture->figure.svg().contains(keptColour);
        return QDialog::Accepted;
    };
    window->actions().generateReport->trigger();
    EXPECT_EQ(figuresWithIt, 1);
}

TEST_F(Comparison, TheNinthIsRefusedAndClearTakesThemAllOff)
{
    loadAndProcess("run.dat", 11, 1e-11);
    const int fixedSeries = window->charts().sigmaTauChart->plottableCount();
    for (int i = 0; i < AnalysisCharts::kMaxKeptCurves; ++i)
        keep();
    const std::vector<QCPGraph*> kept = window->charts().keptCurves();
    ASSERT_EQ(kept.size(), 8u);
    std::set<QRgb> colours;
    std::set<int> markers;
    for (const QCPGraph* curve : kept) {
        colours.insert(curve->pen().color().rgb());
        markers.insert(curve->scatterStyle().shape());
    }
    EXPECT_EQ(colours.size(), 8u);
    EXPECT_EQ(markers.size(), 8u);
    EXPECT_TRUE(shown.empty());

    keep();
    EXPECT_EQ(window->charts().keptCurves(), kept);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "message");
    EXPECT_EQ(shown[0].title, "Kestra Warning");
    EXPECT_TRUE(shown[0].text.startsWith("8 curves are kept for comparison already")) << shown[0].text.toStdString();
    EXPECT_EQ(legendNames().size(), kFixedLegend.size() + 8);

    window->actions().clearComparisons->trigger();
    EXPECT_TRUE(window->charts().keptCurves().empty());
    EXPECT_EQ(window->charts().sigmaTauChart->plottableCount(), fixedSeries);
    EXPECT_EQ(legendNames(), kFixedLegend);
    keep();
    EXPECT_EQ(window->charts().keptCurves().size(), 1u);
}

} // namespace
