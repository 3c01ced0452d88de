#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "import/gui/load_dialog.h"
#include "qstring_printer.h"
#include "report/gui/report_preview.h"
#include "support/random_series.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// A window with 1000 white-FM values loaded from a file of one column.
struct AnalysisCommands : WindowFixture {
    QTemporaryDir folder;

    AnalysisCommands()
    {
        window->setDecimalSeparator('.');
        dialogs->answerModal = [](QDialog& d) {
            static_cast<TForm4&>(d).Valid_btn_->click();
            return d.result();
        };
        const QString path = folder.filePath("white_fm.dat");
        {
            std::ofstream out(path.toStdString());
            out.precision(17);
            for (double v : whiteNoise(1000, 11))
                out << 1e-11 * v << '\n';
        }
        dialogs->nextOpenFile = path;
        window->LoadData1->trigger();
    }

    QStringList logFrom(qsizetype first) const { return window->logLines().mid(first); }
    const RecordingDialogs::Shown* lastMessage() const { return shown.empty() ? nullptr : &shown.back(); }
};

} // namespace

TEST_F(AnalysisCommands, LoadPreProcessProcessFit)
{
    TForm1& w = *window;
    ASSERT_EQ(w.commandStage(), 1);

    w.preProc_btn->click();
    EXPECT_EQ(w.commandStage(), 2);
    EXPECT_EQ(w.statusText(0), "PreProcess is Over !");
    EXPECT_EQ(w.statusText(1), "You can Start The STD Computation by pressing Process !");
    EXPECT_EQ(w.currentPage(), TForm1::DataPage);
    EXPECT_EQ(w.Data_plot->dataCount(), 1000);
    EXPECT_EQ(w.PSD_plot->dataCount(), 499);
    EXPECT_EQ(w.PSD_line->dataCount(), 499);
    EXPECT_EQ(w.logLines().back(), "White FM");
    EXPECT_EQ(w.NoiseType_Comb_->currentText(), "White FM");

    w.Freq_dom_chkbx_->click();
    EXPECT_EQ(w.currentPage(), TForm1::SpectrumPage);
    w.Freq_dom_chkbx_->click();
    EXPECT_EQ(w.currentPage(), TForm1::DataPage);

    const qsizetype beforeProcess = w.logLines().size();
    w.Edit8->setText("0.68");
    w.Proc_btn->click();
    EXPECT_EQ(w.commandStage(), 3);
    EXPECT_EQ(w.currentPage(), TForm1::SigmaTauPage);
    EXPECT_EQ(w.statusText(0), "You can Fit Now !");
    EXPECT_TRUE(w.statusText(1).startsWith("** The computation of the 3 ALLAN STD DEVs lasted "));
    const QStringList processLog = logFrom(beforeProcess);
    ASSERT_EQ(processLog.size(), 4 + 9); // timings, noise line, header and nine rows
    EXPECT_EQ(processLog[1], "The error bars were computed for a : White FM ");
    EXPECT_EQ(processLog[3], " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV");

    const AnalysisWorkspace& ws = w.workspace();
    ASSERT_EQ(ws.n_tau, 9);
    for (QCPGraph* curve : { w.Sigma_plot, w.MSigma_plot, w.TSigma_plot, w.HSigma_plot })
        EXPECT_EQ(curve->dataCount(), 9) << curve->name().toStdString();
    ASSERT_EQ(w.LowerBound_plot->count(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto k = static_cast<std::size_t>(i + 1);
        // The bars reach the bounds that the table prints.
        EXPECT_DOUBLE_EQ(w.LowerBound_plot->point(i).value - w.LowerBound_plot->GetErrorValue(i), ws.siginf(k));
        EXPECT_DOUBLE_EQ(w.UpperBound_plot->point(i).value + w.UpperBound_plot->GetErrorValue(i), ws.sigsup(k));
    }
    QStringList legend;
    for (int i = 0; i < w.Chart1->legend->itemCount(); ++i)
        legend << static_cast<QCPPlottableLegendItem*>(w.Chart1->legend->item(i))->plottable()->name();
    EXPECT_EQ(legend, (QStringList { "ADEV", "Lower Bound", "Upper Bound", "MDEV", "TDEV", "HDEV" }));
    // The curves and bars span more than a decade: the automatic range, from the
    // lowest value or lower bound to the highest value or upper bound.
    double lo = ws.siginf(1), hi = ws.sigsup(1);
    for (std::size_t k = 1; k <= 9; ++k)
        for (double v : { ws.siginf(k), ws.sigsup(k), ws.mdev(k), ws.tdev(k), ws.hdev(k) }) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    ASSERT_GT(hi, 10 * lo);
    const QCPRange sigmas = KestraChart::insetRange(w.Chart1->yAxis);
    EXPECT_NEAR(sigmas.lower, lo, 1e-12 * lo);
    EXPECT_NEAR(sigmas.upper, hi, 1e-12 * hi);

    const qsizetype beforeFit = w.logLines().size();
    w.Fit_btn->click();
    EXPECT_TRUE(ws.fitted);
    EXPECT_EQ(w.LineF_plot->dataCount(), 9);
    const QStringList fitLog = logFrom(beforeFit);
    ASSERT_GE(fitLog.size(), 4);
    EXPECT_EQ(fitLog[0], "ADEV(tau) is fitted with a line :");
    EXPECT_TRUE(fitLog[1].startsWith("The Solpe of the line is ="));
    EXPECT_EQ(w.commandStage(), 3);

    w.Showline_chkbx_->click(); // off: the line goes
    EXPECT_EQ(w.LineF_plot->dataCount(), 0);
    w.Showline_chkbx_->click();
    EXPECT_EQ(w.LineF_plot->dataCount(), 9);
}

TEST_F(AnalysisCommands, ProcessTwiceGivesTheSameResults)
{
    TForm1& w = *window;
    w.preProc_btn->click();
    for (bool phase : { false, true }) {
        SCOPED_TRACE(phase ? "phase" : "frequency");
        if (w.Phase2Freq_chkbx_->isChecked() != phase)
            w.Phase2Freq_chkbx_->click();
        w.Proc_btn->click();
        const std::vector<double> first(w.workspace().siginf.values().begin(), w.workspace().siginf.values().end());
        const QString noise = w.NoiseType_Comb_->currentText();
        w.Proc_btn->click();
        const std::vector<double> second(w.workspace().siginf.values().begin(), w.workspace().siginf.values().end());
        EXPECT_EQ(first, second);
        EXPECT_EQ(w.NoiseType_Comb_->currentText(), noise);
        EXPECT_EQ(w.Sigma_plot->dataCount(), w.workspace().n_tau); // no points pile up
    }
    // White FM read from the data, less two for phase: White PM is shown.
    EXPECT_EQ(w.NoiseType_Comb_->currentText(), "White PM");
}

TEST_F(AnalysisCommands, RefusalsAndConversionErrors)
{
    TForm1& w = *window;
    w.preProc_btn->click();
    struct Case {
        const char* tau0;
        const char* confidence;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        { "1", "1", "Kestra Warning", "Confidence Must be > 0 and < 1 !!" },
        { "1", "0", "Kestra Warning", "Confidence Must be > 0 and < 1 !!" },
        { "1", "-0.5", "Kestra Warning", "Confidence Must be > 0 and < 1 !!" },
        { "1", "", "Kestra 5.0", "'' is not a valid floating point value." },
        { "abc", "0.68", "Kestra 5.0", "'abc' is not a valid floating point value." },
        { "0", "0.68", "Kestra Warning", "Tau(0) = 0 cannot be used.\nThe sample period must be a number > 0 !!" },
    };
    for (const Case& c : cases) {
        const QStringList logBefore = w.logLines();
        w.Edit3->setText(c.tau0);
        w.Edit8->setText(c.confidence);
        w.Proc_btn->click();
        ASSERT_NE(lastMessage(), nullptr);
        EXPECT_EQ(lastMessage()->title, c.title) << c.tau0 << " " << c.confidence;
        EXPECT_EQ(lastMessage()->text, c.text);
        EXPECT_EQ(w.logLines(), logBefore);
        EXPECT_EQ(w.commandStage(), 2);
        EXPECT_EQ(w.Sigma_plot->dataCount(), 0);
    }

    w.Edit3->setText("1");
    w.Edit8->setText("0.683");
    w.Proc_btn->click();
    shown.clear();
    w.Edit5->setText("-1");
    w.Fit_btn->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You cann't remove -1 points from the begining");
    w.Edit5->setText("9");
    w.Fit_btn->click();
    EXPECT_EQ(shown.back().text, "You need at least 2 points to fit a line");
    w.Edit5->setText("x");
    w.Fit_btn->click();
    EXPECT_EQ(shown.back().text, "'x' is not a valid integer value.");
    w.Edit5->setText("0");
    w.CheckBox10->click();
    w.Edit4->setText("");
    w.Fit_btn->click();
    EXPECT_EQ(shown.back().text, "'' is not a valid floating point value.");
    EXPECT_FALSE(w.workspace().fitted);
}

TEST_F(AnalysisCommands, TooShortDataIsRefusedByPreProcess)
{
    TForm1& w = *window;
    w.workspace().raw_data.assign(std::vector<double> { 1, 2, 3, 4, 5 });
    w.preProc_btn->click();
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->title, "Kestra Warning");
    EXPECT_EQ(lastMessage()->text, "Data length is < 6.\nProcessing will not continue.");
    EXPECT_EQ(w.Data_plot->dataCount(), 5);
    EXPECT_EQ(w.commandStage(), 1);
}

TEST_F(AnalysisCommands, ReportsAreGeneratedSavedAndLoadedBack)
{
    TForm1& w = *window;
    w.preProc_btn->click();
    w.SaveResults1->setEnabled(true); // the message guards the command itself
    w.SaveResults1->trigger();
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->text, "You Must Process Before !!");

    w.Proc_btn->click();
    w.Fit_btn->click();
    w.Freq_dom_chkbx_->click(); // the spectrum is shown
    shown.clear();
    dialogs->nextSaveFile = folder.filePath("results");
    w.SaveResults1->trigger();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, "Save Results to a File");
    EXPECT_TRUE(QFile::exists(folder.filePath("results.frp")));
    EXPECT_FALSE(w.Freq_dom_chkbx_->isChecked());
    EXPECT_EQ(w.currentPage(), TForm1::DataPage);
    dialogs->nextSaveFile = folder.filePath("old.frp.bak");
    w.SaveResults1->trigger();
    EXPECT_TRUE(QFile::exists(folder.filePath("old.frp.bak")));

    // Loaded back, the report shows the file, the fit and the three figures.
    std::size_t sheets = 0;
    QString text;
    int pictures = 0;
    dialogs->answerModal = [&](QDialog& d) {
        const PreparedReport& report = dynamic_cast<ReportPreview&>(d).report();
        sheets = report.sheets.size();
        for (const Sheet& sheet : report.sheets)
            for (const SheetItem& item : sheet.items) {
                if (const auto* box = std::get_if<TextItem>(&item))
                    text += box->text + '\n';
                pictures += std::holds_alternative<PictureItem>(item);
            }
        return QDialog::Accepted;
    };
    dialogs->nextOpenFile = folder.filePath("results.frp");
    shown.clear();
    w.LoadReport1->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Kestra 5.2 : Report Preview");
    EXPECT_GE(sheets, 2u);
    EXPECT_EQ(pictures, 3);
    EXPECT_TRUE(text.contains(folder.filePath("white_fm.dat")));
    EXPECT_TRUE(text.contains("ADEV(tau) was fitted to a line :"));
    EXPECT_TRUE(text.contains("Figure 3 : Allan Standard Deviation"));
    EXPECT_EQ(w.commandStage(), 3);

    // Generate Report shows the same kind of report without saving it.
    sheets = 0;
    shown.clear();
    w.Printreport1->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "modal");
    EXPECT_EQ(shown[0].title, "Kestra 5.2 : Report Preview");
    EXPECT_GE(sheets, 2u);

    // Anything but a report file is refused.
    dialogs->nextOpenFile = folder.filePath("white_fm.dat");
    shown.clear();
    w.LoadReport1->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Kestra ERROR");
}
