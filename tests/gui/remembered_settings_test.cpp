#include "app/main_window.h"
#include "app/remembered_settings.h"
#include "chart/gui/analysis_charts.h"
#include "chart/gui/chart_options.h"
#include "chart/gui/kestra_chart.h"
#include "import/gui/load_data_dialog.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString dataFile(const char* name)
{
    return QFileInfo(QStringLiteral(KESTRA_TEST_DATA "/") + QString::fromLatin1(name)).absoluteFilePath();
}

// Settings unlike the window's start-up ones in every field.
RememberedSettings unusualSettings()
{
    RememberedSettings r;
    r.folders = { QStringLiteral("/data/here"), QStringLiteral("/reports/there") };
    r.recentFiles = { QStringLiteral("/data/here/a.dat"), QStringLiteral("/b c/d.txt") };
    r.windowGeometry = QByteArray("geo\0metry", 9);
    r.logSplitterState = QByteArray("splitter");
    r.curveColours = { Qt::cyan, Qt::magenta, Qt::yellow, Qt::darkRed, QColor(1, 2, 3, 4) };
    r.sigmaTauChart = { QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("F"), QStringLiteral("x"),
        QStringLiteral("y"), false, KestraChart::LegendSide::Bottom };
    r.dataChart = { QStringLiteral("T2"), QString(), QStringLiteral("F2"), QStringLiteral("τ"), QStringLiteral("σ(τ)"),
        true, KestraChart::LegendSide::Left };
    r.spectrumChart = { QString(), QStringLiteral("S3"), QString(), QString(), QStringLiteral("y3"), true,
        KestraChart::LegendSide::Top };
    return r;
}

TEST(RememberedSettings, RoundTripThroughTheStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    const RememberedSettings written = unusualSettings();
    {
        QSettings store(file, QSettings::IniFormat);
        // Nothing stored yet: every field is the default.
        EXPECT_TRUE(readRememberedSettings(store, written) == written);
        writeRememberedSettings(store, written);
    }
    const QSettings store(file, QSettings::IniFormat);
    // Every field comes back but the charts' own titles, which belong to the
    // analysis they were typed for: those are the defaults'.
    RememberedSettings expected = written;
    for (ChartOptions* chart : { &expected.sigmaTauChart, &expected.dataChart, &expected.spectrumChart })
        *chart = withAnalysisTitles(*chart, ChartOptions {});
    EXPECT_TRUE(readRememberedSettings(store, RememberedSettings {}) == expected);
    for (const QString& key : store.allKeys())
        for (const QString& title : { QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("F") })
            EXPECT_NE(store.value(key), title) << key.toStdString();
}

TEST(RememberedSettings, UnreadableValuesFallBackToTheDefaults)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings store(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const RememberedSettings defaults = unusualSettings();
    store.setValue(QStringLiteral("sigmaTauChart/legendSide"), 9);
    store.setValue(QStringLiteral("dataChart/legendSide"), -1);
    store.setValue(QStringLiteral("curveColours/mdev"), QStringLiteral("no colour"));
    QStringList tooMany;
    for (int i = 1; i <= 10; ++i)
        tooMany << QStringLiteral("/f%1.dat").arg(i);
    store.setValue(QStringLiteral("recentFiles"), tooMany);
    const RememberedSettings read = readRememberedSettings(store, defaults);
    EXPECT_EQ(read.sigmaTauChart.legendSide, defaults.sigmaTauChart.legendSide);
    EXPECT_EQ(read.dataChart.legendSide, defaults.dataChart.legendSide);
    EXPECT_EQ(read.curveColours.mdev, defaults.curveColours.mdev);
    EXPECT_EQ(read.recentFiles, tooMany.mid(0, kRecentFileCount));
}

TEST(RememberedSettings, RecentFilesKeepTheLatestEightEachOnce)
{
    const QStringList eight = { "1", "2", "3", "4", "5", "6", "7", "8" };
    const struct {
        QStringList before;
        QString opened;
        QStringList after;
    } cases[] = {
        { {}, "a", { "a" } },
        { { "a", "b", "c" }, "c", { "c", "a", "b" } },
        { { "a", "b" }, "a", { "a", "b" } },
        { eight, "9", { "9", "1", "2", "3", "4", "5", "6", "7" } },
        { eight, "5", { "5", "1", "2", "3", "4", "6", "7", "8" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(withRecentFile(c.before, c.opened), c.after)
            << c.before.join(',').toStdString() << " + " << c.opened.toStdString();
}

// A window whose loads go through the Load Data File dialog's Validate, and a
// way to close it and open the next session's window.
struct SettingsWindow : WindowFixture {
    SettingsWindow() { answerLoadsWithValidate(); }

    void answerLoadsWithValidate()
    {
        window->setDecimalSeparator('.');
        dialogs->answerModal = [](QDialog& d) {
            static_cast<LoadDataDialog&>(d).validateButton->click();
            return d.result();
        };
    }

    void startNextSession()
    {
        window->close();
        auto recording = std::make_unique<RecordingDialogs>(shown);
        dialogs = recording.get();
        window = std::make_unique<MainWindow>(std::move(recording));
        answerLoadsWithValidate();
        shown.clear();
    }

    QStringList recentFileEntries() const
    {
        QStringList texts;
        for (const QAction* entry : window->actions().recentFiles->actions())
            texts << entry->text();
        return texts;
    }
};

TEST_F(SettingsWindow, FileDialogsStartInTheDocumentsFolderTheFirstTime)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_NE(documents, QCoreApplication::applicationDirPath());
    window->actions().loadData->trigger();
    window->actions().loadReport->trigger();
    ASSERT_EQ(shown.size(), 2u);
    for (const RecordingDialogs::Shown& dialog : shown) {
        EXPECT_EQ(dialog.kind, "open");
        EXPECT_EQ(dialog.folder, documents) << dialog.title.toStdString();
    }
    EXPECT_TRUE(recentFileEntries().isEmpty());
}

TEST_F(SettingsWindow, TheNextSessionStartsWhereThisOneEnded)
{
    const QString defaultTau0 = window->processControls().tau0Edit->text();
    // An ampersand of the name shows as one, not as a mnemonic.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("R&D run.dat"));
    ASSERT_TRUE(QFile::copy(dataFile("ten_lines.dat"), path));
    dialogs->nextOpenFile = path;
    window->actions().loadData->trigger();
    ASSERT_EQ(window->workspace().file_name, path.toStdString());
    dialogs->nextColour = QColor(Qt::darkCyan);
    emit window->processControls().adevSwatch->pressed();
    KestraChart& sigmaTau = *window->charts().sigmaTauChart;
    sigmaTau.setLegendSide(KestraChart::LegendSide::Bottom);
    const QString startTitle = sigmaTau.title()->text();
    sigmaTau.title()->setText(QStringLiteral("Oscillator 7"));
    sigmaTau.yAxis->setLabel(QStringLiteral("σ_y(τ) of the maser"));
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("LogSplitter"));
    ASSERT_NE(splitter, nullptr);
    window->show();
    const QRect startPlace = window->geometry();
    window->move(window->pos() + QPoint(17, 23));
    const QRect place = window->geometry();
    ASSERT_NE(place, startPlace);
    splitter->setSizes({ 300, 260 });
    const QList<int> splitSizes = splitter->sizes();
    window->processControls().tau0Edit->setText(defaultTau0 + QStringLiteral("7"));

    startNextSession();
    EXPECT_EQ(
        recentFileEntries(), QStringList { QStringLiteral("&1 ") + folder.filePath(QStringLiteral("R&&D run.dat")) });
    EXPECT_EQ(window->folders().data, QFileInfo(path).absolutePath());
    EXPECT_EQ(window->processControls().adevSwatch->colour(), QColor(Qt::darkCyan));
    EXPECT_EQ(window->charts().sigmaTauChart->legendSide(), KestraChart::LegendSide::Bottom);
    // The axis title is the user's taste and stays; the chart's title was the analysis's.
    EXPECT_EQ(window->charts().sigmaTauChart->yAxis->label(), "σ_y(τ) of the maser");
    EXPECT_EQ(window->charts().sigmaTauChart->title()->text(), startTitle);
    window->show();
    EXPECT_EQ(window->geometry(), place);
    EXPECT_EQ(window->findChild<QSplitter*>(QStringLiteral("LogSplitter"))->sizes(), splitSizes);
    // The analysis settings are not remembered.
    EXPECT_EQ(window->processControls().tau0Edit->text(), defaultTau0);

    // The open dialog starts in the data file's folder, and a recent entry
    // loads its file as Load Data does.
    window->actions().loadData->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folder, QFileInfo(path).absolutePath());
    window->actions().recentFiles->actions().front()->trigger();
    EXPECT_EQ(window->workspace().file_name, path.toStdString());
    EXPECT_EQ(window->commandStage(), 1);
}

TEST_F(SettingsWindow, ALoadPutsTheChartTitlesBackAndKeepsTheAxisTitlesAndLegend)
{
    dialogs->nextOpenFile = dataFile("ten_lines.dat");
    window->actions().loadData->trigger();
    AnalysisCharts& charts = window->charts();
    std::vector<ChartOptions> startUp;
    std::vector<ChartOptions> typed;
    for (KestraChart* chart : { charts.sigmaTauChart, charts.dataChart, charts.spectrumChart }) {
        startUp.push_back(chartOptions(*chart));
        ChartOptions options = startUp.back();
        options.title = QStringLiteral("Clock A vs maser");
        options.subtitle = QStringLiteral("2024-05-01");
        options.footer = QStringLiteral("lab 3");
        options.xAxisTitle = QStringLiteral("τ of A");
        options.legendShown = !options.legendShown;
        setChartOptions(*chart, options);
        typed.push_back(options);
    }
    window->actions().loadData->trigger();
    ASSERT_EQ(window->commandStage(), 1);
    std::size_t i = 0;
    for (KestraChart* chart : { charts.sigmaTauChart, charts.dataChart, charts.spectrumChart }) {
        const ChartOptions now = chartOptions(*chart);
        EXPECT_EQ(now, withAnalysisTitles(typed[i], startUp[i])) << i;
        EXPECT_EQ(now.title, startUp[i].title) << i;
        ++i;
    }
}

TEST_F(SettingsWindow, ResetSettingsForgetsWhatWasRemembered)
{
    const QColor startColour = window->processControls().adevSwatch->colour();
    const QString startAxisTitle = window->charts().sigmaTauChart->yAxis->label();
    dialogs->nextOpenFile = dataFile("ten_lines.dat");
    window->actions().loadData->trigger();
    dialogs->nextColour = QColor(Qt::darkCyan);
    emit window->processControls().adevSwatch->pressed();
    window->charts().sigmaTauChart->yAxis->setLabel(QStringLiteral("σ of the maser"));
    startNextSession();
    ASSERT_EQ(window->processControls().adevSwatch->colour(), QColor(Qt::darkCyan));

    window->actions().resetSettings->trigger();
    EXPECT_TRUE(openProgramSettings()->allKeys().isEmpty());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(window->folders().data, documents);
    EXPECT_EQ(window->folders().report, documents);
    EXPECT_TRUE(recentFileEntries().isEmpty());
    EXPECT_EQ(window->processControls().adevSwatch->colour(), startColour);
    EXPECT_EQ(window->charts().sigmaTauChart->yAxis->label(), startAxisTitle);
    startNextSession();
    EXPECT_EQ(window->processControls().adevSwatch->colour(), startColour);
    EXPECT_TRUE(recentFileEntries().isEmpty());
}

TEST_F(SettingsWindow, AReportFileNamedAtStartUpOpensInThePreview)
{
    dialogs->answerModal = nullptr;
    window->setStartUpFile(dataFile("two_sheet_report_v2.frp"));
    window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "modal");
    EXPECT_EQ(shown[0].title, "Kestra 5.2 : Report Preview");
    EXPECT_TRUE(window->workspace().file_name.empty());
    EXPECT_EQ(window->folders().report, QFileInfo(dataFile("two_sheet_report_v2.frp")).absolutePath());
}

} // namespace
