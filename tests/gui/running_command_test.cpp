#include "analysis/gui/fit_controls.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "load_helpers.h"
#include "qstring_printer.h"
#include "recording_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// A window whose core loops let messages run at every chance, so that a
// timer fires inside a command whatever the machine's speed.
class EagerWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    std::chrono::milliseconds progressInterval() const override { return std::chrono::milliseconds(0); }
};

struct RunningCommand : ::testing::Test {
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<EagerWindow> window;
    QTemporaryDir folder;

    RunningCommand()
    {
        auto recording = std::make_unique<RecordingDialogs>(shown);
        dialogs = recording.get();
        window = std::make_unique<EagerWindow>(std::move(recording));
        window->setDecimalSeparator('.');
    }

    QString writeFile(const char* name, std::size_t values, std::uint32_t seed)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        writeWhiteFmFile(path, values, seed);
        return path;
    }

    // Which of the window's commands can be started, by name.
    std::map<std::string, bool> enabledCommands() const
    {
        EagerWindow& w = *window;
        const MainActions& a = w.actions();
        std::map<std::string, bool> on;
        for (const QAction* action : { a.loadData, a.loadReport, a.saveResults, a.generateReport, a.printPlot,
                 a.copyAsMetafile, a.copyAsBitmap, a.plotOptions, a.plotPreview, a.savePlotAs, a.exportResults,
                 a.keepForComparison, a.clearComparisons, a.resetSettings, a.about, a.helpContents, a.exit })
            on[action->objectName().toStdString()] = action->isEnabled();
        on["RecentFiles"] = a.recentFiles->isEnabled();
        on["PreProcess"] = w.preprocessControls().preprocessButton->isEnabled();
        on["Process"] = w.processControls().processButton->isEnabled();
        on["Options"] = w.processControls().analysisOptionsButton->isEnabled();
        on["ADEV box"] = w.processControls().adevCheck->isEnabled();
        on["Fit"] = w.fitControls().fitButton->isEnabled();
        on["Cancel"] = w.cancelButton()->isEnabled();
        return on;
    }
};

int curvePoints(const AnalysisCharts& charts)
{
    int points = 0;
    for (const QCPGraph* curve : { charts.adevCurve, charts.mdevCurve, charts.tdevCurve, charts.hdevCurve,
             charts.statisticCurve("totdev"), charts.fitLine })
        points += curve->dataCount();
    return points + charts.lowerBounds->dataCount() + charts.upperBounds->dataCount();
}

} // namespace

// While Load Data, PreProcess or Process lets messages run, nothing but Exit
// and Cancel can be pressed; afterwards the commands of the stage reached are
// back, and the focus is where it was.
TEST_F(RunningCommand, EveryOtherCommandIsDisabledWhileOneRuns)
{
    EagerWindow& w = *window;
    // Large enough for the read and PreProcess's passes to let messages run.
    const QString path = writeFile("white_fm.dat", 150000, 3);
    struct Case {
        const char* command;
        std::function<void()> run;
        int stageAfter;
    };
    const Case cases[] = {
        { "Load Data", [&] { loadValidated(w, *dialogs, path); }, 1 },
        { "PreProcess", [&] { w.preprocessControls().preprocessButton->click(); }, 2 },
        { "Process", [&] { w.processControls().processButton->click(); }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        w.processControls().tau0Edit->setFocus();
        std::map<std::string, bool> during;
        QTimer::singleShot(0, &w, [this, &during] { during = enabledCommands(); });
        c.run();
        ASSERT_EQ(w.commandStage(), c.stageAfter);
        ASSERT_FALSE(during.empty()) << "the command let no message run";
        for (const auto& [name, enabled] : during)
            EXPECT_EQ(enabled, name == "Exit1" || name == "Cancel") << name;

        const std::map<std::string, bool> after = enabledCommands();
        for (const char* name : { "Process", "Options", "ADEV box", "LoadData1", "About1" })
            EXPECT_EQ(after.at(name), std::string(name) != "Process" || c.stageAfter >= 2) << name;
        EXPECT_EQ(after.at("PrintSetup1"), c.stageAfter >= 2);
        EXPECT_EQ(after.at("Fit"), c.stageAfter == 3);
        EXPECT_FALSE(after.at("Cancel"));
    }
}

// A new file's plots show nothing of the previous file until it is analysed;
// the curve kept for comparison stays. Keep for comparison needs a Process
// of the file loaded.
TEST_F(RunningCommand, ALoadClearsThePreviousFilesCurvesButNotTheKeptOnes)
{
    EagerWindow& w = *window;
    QAction* keep = w.actions().keepForComparison;
    AnalysisCharts& charts = w.charts();
    EXPECT_FALSE(keep->isEnabled());
    loadValidated(w, *dialogs, writeFile("clock_a.dat", 2000, 1));
    w.preprocessControls().preprocessButton->click();
    EXPECT_FALSE(keep->isEnabled());
    w.processControls().processButton->click();
    w.fitControls().fitButton->click();
    ASSERT_TRUE(w.workspace().fitted);
    ASSERT_TRUE(keep->isEnabled());
    keep->trigger();
    ASSERT_EQ(charts.keptCurves().size(), 1u);
    ASSERT_GT(curvePoints(charts), 0);

    loadValidated(w, *dialogs, writeFile("clock_b.dat", 1000, 2));
    ASSERT_EQ(w.commandStage(), 1);
    EXPECT_EQ(curvePoints(charts), 0);
    EXPECT_EQ(charts.dataCurve->dataCount(), 0);
    EXPECT_EQ(charts.periodogram->dataCount(), 0);
    EXPECT_EQ(charts.spectrumLine->dataCount(), 0);
    ASSERT_EQ(charts.keptCurves().size(), 1u);
    EXPECT_GT(charts.keptCurves().front()->dataCount(), 0);
    EXPECT_FALSE(keep->isEnabled());
    // The ADEV and Error Bar boxes do not bring the previous file's curve back.
    for (QCheckBox* box : { w.processControls().adevCheck, w.processControls().errorBarCheck }) {
        box->click();
        box->click();
    }
    EXPECT_EQ(curvePoints(charts), 0);

    w.preprocessControls().preprocessButton->click();
    w.processControls().processButton->click();
    EXPECT_EQ(charts.adevCurve->dataCount(), w.workspace().n_tau);
    EXPECT_TRUE(keep->isEnabled());
}
