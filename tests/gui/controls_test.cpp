#include "app/about_box.h"
#include "app/main_window.h"
#include "app/memory_status.h"
#include "app/scrolling_banner.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/help_context.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

struct Controls : WindowFixture { };

} // namespace

TEST_F(Controls, StartUpValues)
{
    TForm1& w = *window;
    for (QLineEdit* empty : { w.Edit1, w.Edit2, w.Edit4, w.Edit8 })
        EXPECT_TRUE(empty->text().isEmpty());
    EXPECT_EQ(w.Edit3->text(), "1");
    EXPECT_EQ(w.Edit5->text(), "0");
    EXPECT_EQ(w.Edit6->text(), "1");
    for (QCheckBox* on : { w.CheckBox6, w.CheckBox7, w.CheckBox8, w.CheckBox4, w.CheckBox9, w.Showline_chkbx_ })
        EXPECT_TRUE(on->isChecked()) << on->text().toStdString();
    for (QCheckBox* off : { w.CheckBox1, w.CheckBox2, w.CheckBox3, w.Freq_dom_chkbx_, w.Phase2Freq_chkbx_,
             w.Relative_Chkbx, w.CheckBox10 })
        EXPECT_FALSE(off->isChecked()) << off->text().toStdString();

    EXPECT_EQ(w.NoiseType_Comb_->currentIndex(), -1);
    EXPECT_EQ(w.NoiseType_Comb_->currentText(), "");
    EXPECT_EQ(w.NoiseType_Comb_->placeholderText(), "Noise Type");
    EXPECT_FALSE(w.NoiseType_Comb_->isEditable()); // the five entries only
    ASSERT_EQ(w.NoiseType_Comb_->count(), 5);
    EXPECT_EQ(w.NoiseType_Comb_->itemText(0), "Random Walk FM");
    EXPECT_EQ(w.NoiseType_Comb_->itemText(4), "White PM");

    EXPECT_EQ(w.Shape1->colour(), QColor(Qt::red));
    EXPECT_EQ(w.Shape5->colour(), QColor(Qt::black));
}

TEST_F(Controls, ToolbarOrderAndSeparators)
{
    QStringList order;
    for (QAction* a : window->MainToolBar->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(order,
        (QStringList { "&Load Data ...", "Load &Report ...", "&Save Results ...", "|", "&Generate Report ",
            "Print Plo&t ...", "|", "&Copy As MetaFile", "&Plot Options", "Plot Pre&view", "|", "What's this?",
            "Contents ..." }));
    EXPECT_EQ(window->LoadData1->toolTip(), "Read an ascci data file");
    EXPECT_EQ(window->Printreport1->statusTip(), "Generate & preview a Report");
}

TEST_F(Controls, HelpContextNumbers)
{
    const std::pair<QObject*, int> expected[] = {
        { window->LoadData1, 1000 },
        { window->LoadReport1, 1001 },
        { window->Freq_dom_chkbx_, 1003 },
        { window->preProc_btn, 1004 },
        { window->Phase2Freq_chkbx_, 1005 },
        { window->Relative_Chkbx, 1006 },
        { window->Edit3, 1007 },
        { window->Edit8, 1008 },
        { window->Proc_btn, 1009 },
        { window->NoiseType_Comb_, 1010 },
        { window->Fit_btn, 0 },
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
    window->About1->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "modal");
    EXPECT_EQ(shown[0].title, "About Kestra 5.0");
}

TEST(AboutBox, ShowsFreshMemoryFiguresAndClosesOnEnterAndEscape)
{
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
        TForm2 box(nullptr);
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
