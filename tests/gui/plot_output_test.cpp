/*
 * Exercises printing, copying, editing and previewing the plot through the window's actions. The
 * page chosen with showPage before an action is triggered decides which chart it works on, and the
 * welcome page has none. Callbacks set in `dialogs` beforehand answer the dialogs, and `shown`
 * records what was opened. Printed output is checked by the text extracted from a PDF, copied
 * output by reading the clipboard.
 */
#include "app/main_window.h"
#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "qstring_printer.h"
#include "report/gui/plot_edit_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PlotOutput : WindowFixture {
    QTemporaryDir folder;

    PlotOutput()
    {
        // The plot commands are disabled at start-up and a disabled action ignores trigger(), so
        // the stage has to be raised first.
        window->setCommandStage(2);
        // A fixed size makes the copied bitmap predictable: CopiesThePlotShown expects exactly 640
        // by 400.
        window->charts().dataChart->resize(640, 400);
        window->charts().sigmaTauChart->resize(640, 400);
    }

    // Prints the plot of `page` into a PDF and gives back its text.
    QString printedText(MainWindow::Page page)
    {
        const QString pdf = folder.filePath("plot.pdf");
        // `pdf` is captured by value because the callback stays set after this function has
        // returned.
        dialogs->answerPrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        window->showPage(page);
        window->actions().printPlot->trigger();
        QProcess pdftotext;
        // The external program pdftotext must be on the search path; "-" sends its text to
        // standard output. If it can't be started, the result is empty and the checks for an
        // expected title fail.
        pdftotext.start("pdftotext", { pdf, "-" });
        pdftotext.waitForFinished();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

} // namespace

TEST_F(PlotOutput, PrintPlotPrintsTheDataOrTheSigmaTauChart)
{
    window->showPage(MainWindow::WelcomePage);
    window->actions().printPlot->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Kestra Warning");
    EXPECT_EQ(shown[0].text, "Nothing to be printed");

    EXPECT_TRUE(printedText(MainWindow::DataPage).contains("Data Values"));
    // The spectrum page prints the sigma-tau chart.
    const QString spectrumPage = printedText(MainWindow::SpectrumPage);
    EXPECT_TRUE(spectrumPage.contains("Allan STD DEV"));
    // Both checks are needed: the one above finds the sigma-tau chart's subtitle, and this one
    // rules out that the spectrum chart was printed along with it.
    EXPECT_FALSE(spectrumPage.contains("PSD of Data"));
}

TEST_F(PlotOutput, PrintPlotMakesTheSigmaTauAndDataChartsPrintProportionally)
{
    AnalysisCharts& charts = window->charts();
    for (KestraChart* chart : { charts.sigmaTauChart, charts.dataChart, charts.spectrumChart })
        EXPECT_FALSE(chart->printProportional()) << chart->objectName().toStdString();
    dialogs->answerPrinter = [](QPrinter&) { return false; }; // cancelled: still set
    window->showPage(MainWindow::SpectrumPage);
    window->actions().printPlot->trigger();
    EXPECT_TRUE(charts.sigmaTauChart->printProportional());
    EXPECT_TRUE(charts.dataChart->printProportional());
    // The spectrum chart is left alone even though its page is the one shown.
    EXPECT_FALSE(charts.spectrumChart->printProportional());
}

TEST_F(PlotOutput, CopiesThePlotShown)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text on the clipboard shows that neither copy command touches it on the welcome
    // page.
    clipboard->setText("before");
    window->showPage(MainWindow::WelcomePage);
    window->actions().copyAsBitmap->trigger();
    window->actions().copyAsMetafile->trigger();
    EXPECT_EQ(clipboard->text(), "before");

    window->showPage(MainWindow::SpectrumPage);
    window->actions().copyAsMetafile->trigger();
    const QByteArray svg = clipboard->mimeData()->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<svg"));
    // Copying differs from printing here: the spectrum page gives its own chart, not the sigma-tau
    // chart.
    EXPECT_TRUE(svg.contains("PSD of Data"));

    window->showPage(MainWindow::DataPage);
    window->actions().copyAsBitmap->trigger();
    EXPECT_EQ(clipboard->image().size(), QSize(640, 400));
}

TEST_F(PlotOutput, PlotOptionsEditTheChartShown)
{
    window->showPage(MainWindow::SigmaTauPage);
    dialogs->answerModal = [](QDialog& d) {
        // The cast to a reference throws if another kind of dialog is opened, so a wrong dialog
        // can't pass unnoticed.
        auto& editor = dynamic_cast<PlotEditDialog&>(d);
        editor.seriesTitles->item(0, 0)->setText("Allan deviation");
        editor.subtitleEdit->setText("Maser against OCXO");
        editor.leftAxis.minimum->setText("0"); // not on a logarithmic axis
        // This accept is refused, since zero has no logarithm: the dialog reports a problem and
        // stays usable. The limits are then corrected in the same dialog, and the result returned
        // is that of the second accept.
        editor.accept();
        EXPECT_FALSE(editor.problem->text().isEmpty());
        editor.leftAxis.minimum->setText("1e-14");
        editor.leftAxis.maximum->setText("1e-10");
        editor.accept();
        return editor.result();
    };
    window->actions().plotOptions->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Kestra 5.2 : Plot Edit");
    EXPECT_EQ(window->charts().adevCurve->name(), "Allan deviation");
    EXPECT_EQ(window->charts().sigmaTauChart->subtitle()->text(), "Maser against OCXO");
    EXPECT_DOUBLE_EQ(window->charts().sigmaTauChart->yAxis->range().lower, 1e-14);

    // The answer above fits only a PlotEditDialog, so it is removed before the preview is opened.
    dialogs->answerModal = nullptr;
    window->showPage(MainWindow::WelcomePage);
    window->actions().plotOptions->trigger();
    window->actions().plotPreview->trigger();
    EXPECT_EQ(shown.size(), 1u); // nothing to edit or preview there
    window->showPage(MainWindow::DataPage);
    window->actions().plotPreview->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Kestra 5.2 : Plot Preview");
}

TEST_F(PlotOutput, PlotOptionsPutTheLegendOnTheSideChosen)
{
    KestraChart* chart = window->charts().sigmaTauChart;
    window->showPage(MainWindow::SigmaTauPage);
    // One legend setting and the test for its result: `placed` gets the outer rectangles of the
    // legend and of the axes, in that order.
    struct Case {
        const char* side;
        bool shown;
        std::function<bool(const QRect& legend, const QRect& axes)> placed;
    };
    const Case cases[] = {
        { "Left", true, [](const QRect& l, const QRect& a) { return l.right() < a.left(); } },
        { "Top", true, [](const QRect& l, const QRect& a) { return l.bottom() < a.top(); } },
        { "Bottom", true, [](const QRect& l, const QRect& a) { return l.top() > a.bottom(); } },
        { "Right", true, [](const QRect& l, const QRect& a) { return l.left() > a.right(); } },
        // A hidden legend leaves the whole width to the axes.
        { "Right", false, [chart](const QRect&, const QRect& a) { return a.width() == chart->width(); } },
    };
    // The cases share one chart, so each also checks the change from the side chosen before it.
    for (const Case& c : cases) {
        dialogs->answerModal = [&c](QDialog& d) {
            auto& editor = dynamic_cast<PlotEditDialog&>(d);
            editor.legendSide->setCurrentText(c.side);
            editor.legendVisible->setChecked(c.shown);
            editor.accept();
            return editor.result();
        };
        window->actions().plotOptions->trigger();
        window->charts().showInLegend(window->charts().adevCurve, true); // something to show
        // The layout is worked out during a replot; without one the rectangles compared below
        // could still be those of the previous case.
        chart->replot();
        EXPECT_EQ(chart->legend->visible(), c.shown) << c.side;
        EXPECT_TRUE(c.placed(chart->legend->outerRect(), chart->axisRect()->outerRect())) << c.side;
    }
}
