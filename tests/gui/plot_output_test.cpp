#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "qstring_printer.h"
#include "report/gui/plot_edit_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PlotOutput : WindowFixture {
    QTemporaryDir folder;

    PlotOutput()
    {
        window->setCommandStage(2);
        window->charts().dataChart->resize(640, 400);
        window->charts().sigmaTauChart->resize(640, 400);
    }

    // Prints the plot of `page` into a PDF and gives back its text.
    QString printedText(MainWindow::Page page)
    {
        const QString pdf = folder.filePath("plot.pdf");
        dialogs->answerPrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        window->showPage(page);
        window->actions().printPlot->trigger();
        QProcess pdftotext;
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
    EXPECT_FALSE(spectrumPage.contains("PSD of Data"));
}

TEST_F(PlotOutput, CopiesThePlotShown)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    window->showPage(MainWindow::WelcomePage);
    window->actions().copyAsBitmap->trigger();
    window->actions().copyAsMetafile->trigger();
    EXPECT_EQ(clipboard->text(), "before");

    window->showPage(MainWindow::SpectrumPage);
    window->actions().copyAsMetafile->trigger();
    const QByteArray svg = clipboard->mimeData()->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("PSD of Data"));

    window->showPage(MainWindow::DataPage);
    window->actions().copyAsBitmap->trigger();
    EXPECT_EQ(clipboard->image().size(), QSize(640, 400));
}

TEST_F(PlotOutput, PlotOptionsEditTheChartShown)
{
    window->showPage(MainWindow::SigmaTauPage);
    dialogs->answerModal = [](QDialog& d) {
        auto& editor = dynamic_cast<PlotEditDialog&>(d);
        editor.seriesTitles->item(0, 0)->setText("Allan deviation");
        editor.subtitleEdit->setText("Maser against OCXO");
        editor.leftAxis.minimum->setText("0"); // not on a logarithmic axis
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
