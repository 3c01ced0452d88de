#include "analysis/gui/statistic_chooser.h"
#include "analysis/statistic_registry.h"
#include "app/about_box.h"
#include "app/main_window.h"
#include "app/memory_status.h"
#include "app/scrolling_banner.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/help_context.h"
#include "qstring_printer.h"
#include "text_fit.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

struct Controls : WindowFixture { };

} // namespace

TEST_F(Controls, StartUpValues)
{
    MainWindow& w = *window;
    for (QLineEdit* empty : { w.preprocessControls().factorEdit, w.preprocessControls().constantEdit,
             w.fitControls().slopeEdit, w.processControls().confidenceEdit })
        EXPECT_TRUE(empty->text().isEmpty());
    EXPECT_EQ(w.processControls().tau0Edit->text(), "1");
    EXPECT_EQ(w.fitControls().skipStartEdit->text(), "0");
    EXPECT_EQ(w.fitControls().skipEndEdit->text(), "1");
    for (QCheckBox* on : { w.processControls().adevCheck, w.processControls().mdevCheck, w.processControls().tdevCheck,
             w.processControls().hdevCheck, w.processControls().errorBarCheck, w.fitControls().showLineCheck })
        EXPECT_TRUE(on->isChecked()) << on->text().toStdString();
    for (QCheckBox* off : { w.preprocessControls().multiplyCheck, w.preprocessControls().addConstantCheck,
             w.preprocessControls().removeOutliersCheck, w.preprocessControls().frequencyDomainCheck,
             w.processControls().phaseToFrequencyCheck, w.processControls().relativeCheck,
             w.fitControls().fixedSlopeCheck })
        EXPECT_FALSE(off->isChecked()) << off->text().toStdString();

    EXPECT_EQ(w.processControls().noiseTypeList->currentIndex(), -1);
    EXPECT_EQ(w.processControls().noiseTypeList->currentText(), "");
    EXPECT_EQ(w.processControls().noiseTypeList->placeholderText(), "Noise Type");
    // The five noises, then identification at each τ; no typed text.
    EXPECT_FALSE(w.processControls().noiseTypeList->isEditable());
    ASSERT_EQ(w.processControls().noiseTypeList->count(), 6);
    EXPECT_EQ(w.processControls().noiseTypeList->itemText(0), "Random Walk FM");
    EXPECT_EQ(w.processControls().noiseTypeList->itemText(4), "White PM");
    EXPECT_EQ(w.processControls().noiseTypeList->itemText(ProcessControls::kNoiseIdentifiedPerTauIndex),
        "per τ (identified)");
    // Every optional statistic is listed, none ticked to compute, each curve to be shown.
    ASSERT_EQ(w.processControls().statistics->rows().size(), optionalStatistics().size());
    for (const StatisticChooser::Row& row : w.processControls().statistics->rows()) {
        EXPECT_FALSE(row.compute->isChecked()) << row.statistic->key;
        EXPECT_TRUE(row.show->isChecked()) << row.statistic->key;
    }
    EXPECT_FALSE(w.processControls().statistics->row("totdev")->compute->isChecked());
    EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("Totdev_Chkbx")),
        w.processControls().statistics->row("totdev")->compute);

    EXPECT_EQ(w.processControls().adevSwatch->colour(), QColor(Qt::red));
    EXPECT_EQ(w.fitControls().lineSwatch->colour(), QColor(Qt::black));
}

TEST_F(Controls, ToolbarOrderAndSeparators)
{
    QStringList order;
    for (QAction* a : window->findChild<QToolBar*>("MainToolBar")->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(order,
        (QStringList { "&Load Data ...", "Load &Report ...", "&Save Results ...", "|", "&Generate Report ",
            "Print Plo&t ...", "|", "&Copy As MetaFile", "&Plot Options", "Plot Pre&view", "|", "What's this?",
            "Contents ..." }));
    EXPECT_EQ(window->actions().loadData->toolTip(), "Read an ascci data file");
}

TEST_F(Controls, HintsAreTooltipsThatLeaveTheStatusPanelsShown)
{
    EXPECT_EQ(window->actions().generateReport->toolTip(), "Generate & preview a Report");
    window->setStatusText(0, "Ready");
    for (QAction* a : window->findChildren<QAction*>()) {
        // What a menu or toolbar sends while the pointer rests on the command.
        QStatusTipEvent hover(a->statusTip());
        QCoreApplication::sendEvent(window.get(), &hover);
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()) << a->text().toStdString();
    }
    EXPECT_EQ(window->statusText(0), "Ready");
}

TEST_F(Controls, StandardShortcutsAreUniqueInTheWindow)
{
    const MainActions& a = window->actions();
    const std::pair<QAction*, const char*> keys[]
        = { { a.loadData, "Ctrl+O" }, { a.saveResults, "Ctrl+S" }, { a.printPlot, "Ctrl+P" }, { a.exit, "Ctrl+Q" } };
    for (const auto& [action, key] : keys)
        EXPECT_EQ(action->shortcut().toString(), key) << action->text().toStdString();
    // A key given twice would run neither command.
    QStringList taken;
    for (const QAction* action : window->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) {
            EXPECT_FALSE(taken.contains(key.toString())) << key.toString().toStdString();
            taken << key.toString();
        }
}

TEST_F(Controls, HelpContextNumbers)
{
    const std::pair<QObject*, int> expected[] = {
        { window->actions().loadData, 1000 },
        { window->actions().loadReport, 1001 },
        { window->preprocessControls().frequencyDomainCheck, 1003 },
        { window->preprocessControls().preprocessButton, 1004 },
        { window->processControls().phaseToFrequencyCheck, 1005 },
        { window->processControls().relativeCheck, 1006 },
        { window->processControls().tau0Edit, 1007 },
        { window->processControls().confidenceEdit, 1008 },
        { window->processControls().processButton, 1009 },
        { window->processControls().noiseTypeList, 1010 },
        { window->fitControls().fitButton, 0 },
    };
    for (const auto& [object, context] : expected)
        EXPECT_EQ(helpContext(object), context) << object->objectName().toStdString();
}

TEST_F(Controls, BannerRunsFromStartUpAndRestartsFromItsFirstStep)
{
    const ScrollingBanner* banner = window->banner();
    EXPECT_TRUE(banner->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(banner->step() >= 2, 2000);
    window->stopBanner();
    const int frozen = banner->step();
    QTest::qWait(3 * ScrollingBanner::kStepMs);
    EXPECT_EQ(banner->step(), frozen);
    window->startBanner();
    EXPECT_EQ(banner->step(), 0);
    EXPECT_TRUE(banner->isRunning());
}

TEST_F(Controls, AboutCommandOpensTheBoxModally)
{
    window->actions().about->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "modal");
    EXPECT_EQ(shown[0].title, "About Kestra 5.0");
}

TEST(AboutBox, ShowsFreshMemoryFiguresAndClosesOnEnterAndEscape)
{
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
        AboutBox box(nullptr);
        EXPECT_EQ(box.PhysMem->text(), "0");
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_TRUE(box.PhysMem->text().endsWith(" KB"));
        EXPECT_NE(box.PhysMem->text(), " KB");
        EXPECT_TRUE(box.FreeRes->text().endsWith(" %"));
        QTest::keyClick(&box, key);
        EXPECT_FALSE(box.isVisible()) << "key " << key;
    }
}

// The share of memory in use as /proc/meminfo gives it at this moment:
// (MemTotal − MemAvailable) / MemTotal.
TEST(AboutBox, MemoryLoadIsTheShareInUse)
{
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t total = 0, available = 0;
    std::string name;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> name >> kilobytes) {
        std::getline(meminfo, unit);
        if (name == "MemTotal:")
            total = kilobytes;
        else if (name == "MemAvailable:")
            available = kilobytes;
    }
    ASSERT_GT(total, 0u);
    ASSERT_GT(available, 0u);
    const int expected = static_cast<int>(100 * (total - available) / total);
    // Other processes move the figure a little between the two readings.
    EXPECT_NEAR(currentMemoryStatus().loadPercent, expected, 2);
}

TEST(AboutBox, MemoryFormats)
{
    EXPECT_EQ(formatPhysicalMemory(16ull * 1024 * 1024 * 1024, QLocale(QLocale::English)), "16,777,216 KB");
    EXPECT_EQ(formatPhysicalMemory(16ull * 1024 * 1024 * 1024, QLocale(QLocale::German)), "16.777.216 KB");
    EXPECT_EQ(formatPhysicalMemory(1023, QLocale(QLocale::English)), "0 KB");
    // 64-bit counts: a machine with more than 4 GB is not cut down.
    EXPECT_EQ(formatPhysicalMemory(6ull << 40, QLocale(QLocale::English)), "6,442,450,944 KB");
    EXPECT_EQ(formatMemoryLoad(37), "37 %");
    EXPECT_EQ(formatMemoryLoad(100), "100 %");
    EXPECT_EQ(formatMemoryLoad(100).size(), 5);

    const MemoryStatus status = currentMemoryStatus();
    EXPECT_GT(status.totalPhysicalBytes, 0u);
    EXPECT_GE(status.loadPercent, 0);
    EXPECT_LE(status.loadPercent, 100);
}

TEST_F(Controls, EveryTextOfTheControlColumnIsWhole)
{
    for (const QWidget* group : std::initializer_list<const QWidget*> {
             &window->preprocessControls(), &window->processControls(), &window->fitControls() })
        EXPECT_EQ(controlsWithCutText(*group), QStringList()) << group->objectName().toStdString();
}

TEST(AboutBox, EveryTextIsWholeAndOnlyCloseIsOffered)
{
    AboutBox box(nullptr);
    box.show();
    EXPECT_EQ(controlsWithCutText(box), QStringList());
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
}
