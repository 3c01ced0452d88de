#include "analysis/gui/fit_controls.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/gui/statistic_chooser.h"
#include "app/scrolling_banner.h"
#include "app/window_placement.h"
#include "chart/gui/kestra_chart.h"
#include "load_helpers.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

TEST(WindowPlacement, OpensWithinTheAvailableAreaBelowItsTitleBar)
{
    const QSize wanted(905, 717);
    const int titleBar = 30;
    const struct {
        const char* screen;
        QRect available;
    } cases[] = {
        { "1600 x 1000", { 0, 0, 1600, 1000 } },
        { "1920 x 1080 at 150 %, panel at the top", { 0, 27, 1280, 693 } },
        { "1366 x 768 at 150 %, second screen", { 1920, 0, 910, 512 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const QRect placed = windowGeometryWithin(wanted, c.available, titleBar);
        EXPECT_TRUE(c.available.adjusted(0, titleBar, 0, 0).contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_EQ(placed.size(), wanted.boundedTo(c.available.size() - QSize(0, titleBar)));
    }
    // Where it fits, it is centred.
    EXPECT_EQ(windowGeometryWithin(wanted, { 0, 0, 1600, 1000 }, titleBar).center(), QPoint(799, 514));
}

namespace {

struct WindowLayout : WindowFixture {
    QScrollArea* column() const { return window->findChild<QScrollArea*>("ControlColumnScroller"); }
    QSplitter* splitter() const { return window->findChild<QSplitter*>("LogSplitter"); }
    QPlainTextEdit* log() const { return window->findChild<QPlainTextEdit*>("Memo1"); }
};

} // namespace

TEST_F(WindowLayout, SmallWindowKeepsTheFitGroupReachable)
{
    window->resize(800, 550);
    window->show();
    EXPECT_EQ(window->size(), QSize(800, 550)); // nothing forces the window taller
    QScrollArea* scroller = column();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    QPushButton* fit = window->fitControls().fitButton;
    scroller->ensureWidgetVisible(fit);
    const QRect onViewport(fit->mapTo(scroller->viewport(), QPoint()), fit->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(onViewport));
}

TEST_F(WindowLayout, FullColumnNeedsNoScrollBarAndTheLogCanGrow)
{
    // 905 × 717 holds the column with one row of further statistics; each row
    // more makes the column (and the window that shows it whole) one row taller.
    window->resize(905, 717 + StatisticChooser::listHeight() - (StatisticChooser::kRowHeight + 4));
    window->show();
    ASSERT_NE(column(), nullptr);
    EXPECT_FALSE(column()->verticalScrollBar()->isVisible());
    EXPECT_EQ(column()->width(), 225);
    ASSERT_NE(splitter(), nullptr);
    EXPECT_EQ(log()->height(), 147);
    const int total = splitter()->sizes().value(0) + splitter()->sizes().value(1);
    splitter()->setSizes({ total - 300, 300 });
    EXPECT_EQ(log()->height(), 300);
}

// A desktop scaled by 2 on a 1366 x 768 screen gives the window 683 x 370
// pixels: the welcome page keeps its banner's lines whole and its progress
// caption, bar and Cancel button in view, and the sigma-tau plot keeps a
// plot area to read, with τ in seconds.
TEST_F(WindowLayout, ASmallScaledScreenKeepsTheWelcomePageAndThePlotReadable)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("white_fm.dat");
    writeWhiteFmFile(path, 10000, 11);
    window->setDecimalSeparator('.');
    window->resize(683, 370);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->currentPage(), MainWindow::WelcomePage);
    const ScrollingBanner* banner = window->banner();
    const QWidget* page = banner->parentWidget();
    for (const QWidget* part :
        { static_cast<const QWidget*>(banner), static_cast<const QWidget*>(page->findChild<QLabel*>()),
            static_cast<const QWidget*>(page->findChild<QProgressBar*>()),
            static_cast<const QWidget*>(window->cancelButton()) })
        EXPECT_TRUE(page->rect().contains(part->geometry()))
            << part->metaObject()->className() << " at " << part->geometry().x() << "," << part->geometry().y() << " "
            << part->width() << "x" << part->height() << " in " << page->width() << "x" << page->height();
    EXPECT_GE(banner->width(), banner->fontMetrics().horizontalAdvance(QStringLiteral("Frequency stability analysis")));

    loadValidated(*window, *dialogs, path);
    window->preprocessControls().preprocessButton->click();
    window->processControls().processButton->click();
    QApplication::processEvents();
    KestraChart& chart = *window->charts().sigmaTauChart;
    ASSERT_EQ(window->currentPage(), MainWindow::SigmaTauPage);
    const QRect plotArea = chart.axisRect()->rect();
    EXPECT_GE(plotArea.height(), 100) << "a flat strip";
    EXPECT_GE(plotArea.width(), 150);
    EXPECT_EQ(chart.xAxis->label(), QStringLiteral("τ (s)"));
}
