#include "app/main_window.h"
#include "app/scrolling_banner.h"
#include "import/gui/load_data_dialog.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(KESTRA_TEST_DATA "/") + QString::fromLatin1(name);
}

struct LoadData : WindowFixture {
    // What the Load Data File dialog showed when it came up.
    QStringList headerLines, columnHeaders, firstRow;
    QString estimate;
    std::array<std::pair<int, int>, 3> spinRanges {};
    std::array<int, 3> spinValues {};

    LoadData()
    {
        window->setDecimalSeparator('.');
        pressOnDialog(&LoadDataDialog::validateButton);
    }

    // The dialog is answered with a click on `button` after its contents are noted.
    void pressOnDialog(QPushButton* LoadDataDialog::*button)
    {
        dialogs->answerModal = [this, button](QDialog& d) {
            auto& dialog = dynamic_cast<LoadDataDialog&>(d);
            headerLines = dialog.headerLinesEdit->toPlainText().split('\n', Qt::SkipEmptyParts);
            columnHeaders.clear();
            firstRow.clear();
            for (int k = 0; k < dialog.previewGrid->columnCount(); ++k) {
                columnHeaders << dialog.previewGrid->horizontalHeaderItem(k)->text();
                const QTableWidgetItem* cell = dialog.previewGrid->item(0, k);
                firstRow << (cell ? cell->text() : QString());
            }
            estimate = dialog.columnCountLabel->text();
            const QSpinBox* boxes[] = { dialog.columnSpin, dialog.fromRowSpin, dialog.toRowSpin };
            for (int i = 0; i < 3; ++i) {
                spinRanges[i] = { boxes[i]->minimum(), boxes[i]->maximum() };
                spinValues[i] = boxes[i]->value();
            }
            (dialog.*button)->click();
            return dialog.result();
        };
    }

    void load(const char* name)
    {
        dialogs->nextOpenFile = dataFile(name);
        window->actions().loadData->trigger();
    }

    // Files dropped on the window; the drop event hands them to this command.
    void drop(const QStringList& files)
    {
        window->runCommand([&] { window->dropFiles(files); });
    }

    QStringList edits() const
    {
        return { window->preprocessControls().factorEdit->text(), window->preprocessControls().constantEdit->text(),
            window->processControls().tau0Edit->text(), window->fitControls().slopeEdit->text(),
            window->processControls().confidenceEdit->text() };
    }
};

} // namespace

TEST_F(LoadData, TwoLineHeaderFile)
{
    load("two_line_header.dat");
    EXPECT_EQ(headerLines, (QStringList { "Time Frequency Phase", "units: s, Hz and s" }));
    EXPECT_EQ(columnHeaders, (QStringList { "Col [1]", "Col [2]", "Col [3]" }));
    EXPECT_EQ(firstRow, (QStringList { "1", "1.5", "0.001" }));
    EXPECT_EQ(estimate, "Estimated Row numbers = 10");
    EXPECT_EQ(spinRanges[0], std::make_pair(0, 3));
    EXPECT_EQ(spinValues[0], 1);
    EXPECT_EQ(spinRanges[1], std::make_pair(1, 8));
    EXPECT_EQ(spinValues[1], 1);
    EXPECT_EQ(spinRanges[2], std::make_pair(1, 10));
    EXPECT_EQ(spinValues[2], 10);

    const AnalysisWorkspace& ws = window->workspace();
    EXPECT_EQ(ws.loaded_length, 10);
    EXPECT_EQ(ws.column_no, 1);
    EXPECT_EQ(ws.raw_data(10), 10.0);
    EXPECT_EQ(window->commandStage(), 1);
    EXPECT_EQ(window->statusText(0), "File Load is OK !");
    EXPECT_EQ(window->windowTitle(), "Kestra 5.2 :  " + dataFile("two_line_header.dat"));
    EXPECT_EQ(window->logLines(),
        (QStringList { QString(52, '-'), "File [" + dataFile("two_line_header.dat") + "]",
            "contains 1 column(s) of length 10", "The mean value of Data = 5.500000 " }));
    EXPECT_EQ(edits(), (QStringList { "1.00", "0.00", "1.00", "-0.50", "0.683" }));
    EXPECT_EQ(window->currentPage(), MainWindow::WelcomePage);
}

TEST_F(LoadData, CarriageReturnInsideAHeaderLineSkipsOneLine)
{
    // "Run 12\rclock B" is one line to the scan; a box that broke it in two
    // would skip the first value as a second header line.
    load("lone_cr_header.dat");
    EXPECT_EQ(headerLines, (QStringList { QStringLiteral("Run 12\u240Dclock B") }));
    const AnalysisWorkspace& ws = window->workspace();
    ASSERT_EQ(ws.loaded_length, 8);
    EXPECT_EQ(ws.raw_data(1), 1.0);
    EXPECT_EQ(ws.raw_data(8), 8.0);
}

TEST_F(LoadData, OpenDialogOffersEveryDataExtensionAndAllFiles)
{
    dialogs->nextOpenFile.reset();
    window->actions().loadData->trigger();
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.back().kind, "open");
    const QStringList filters = shown.back().text.split(";;");
    ASSERT_EQ(filters.size(), 2);
    const auto patterns = [](const QString& filter) {
        return filter.section('(', 1).section(')', 0, 0).split(' ', Qt::SkipEmptyParts);
    };
    for (const char* name : { "clock.dat", "clock.txt", "clock.csv", "clock.tsv", "CLOCK.CSV", "clock.dat.gz" })
        EXPECT_TRUE(QDir::match(patterns(filters[0]), name)) << name;
    EXPECT_FALSE(QDir::match(patterns(filters[0]), "report.frp"));
    EXPECT_EQ(patterns(filters[1]), QStringList { "*" });
}

TEST_F(LoadData, PreviewCellsShowTheirWholeText)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mjd.dat");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int k = 0; k < 6; ++k)
            file.write(QStringLiteral("60123.4567890%1 -1.23456789012e-11 7\n").arg(k).toLatin1());
    }
    dialogs->answerModal = [](QDialog& d) -> int {
        const auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        const QTableWidget& grid = *dialog.previewGrid;
        const int margins = 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 2;
        for (int k = 0; k < grid.columnCount(); ++k)
            for (int r = 0; r < 4; ++r) {
                const QTableWidgetItem* cell = grid.item(r, k);
                if (!cell) {
                    ADD_FAILURE() << "no cell at row " << r << ", column " << k;
                    continue;
                }
                EXPECT_GE(grid.columnWidth(k), grid.fontMetrics().horizontalAdvance(cell->text()) + margins)
                    << cell->text().toStdString();
                EXPECT_EQ(cell->toolTip(), cell->text());
            }
        EXPECT_EQ(grid.columnWidth(2), 75); // a short column keeps the default width
        return QDialog::Rejected;
    };
    dialogs->nextOpenFile = path;
    window->actions().loadData->trigger();
}

TEST_F(LoadData, CommaDecimalFileSwitchesTheSeparator)
{
    load("comma_decimal.dat");
    EXPECT_EQ(window->decimalSeparator(), ',');
    EXPECT_EQ(firstRow, (QStringList { "1,5", "2,25" }));
    EXPECT_EQ(window->workspace().raw_data(1), 1.5);
    EXPECT_EQ(edits(), (QStringList { "1,00", "0,00", "1,00", "-0,50", "0,683" }));
}

TEST_F(LoadData, CancelChangesNothing)
{
    window->setCommandStage(3);
    window->showPage(MainWindow::SigmaTauPage);
    window->stopBanner();
    const QStringList logBefore = window->logLines();
    pressOnDialog(&LoadDataDialog::cancelButton);
    load("two_line_header.dat");
    EXPECT_TRUE(window->workspace().raw_data.empty());
    EXPECT_TRUE(window->workspace().file_name.empty());
    EXPECT_EQ(window->commandStage(), 3);
    EXPECT_EQ(window->logLines(), logBefore);
    EXPECT_EQ(window->windowTitle(), "Kestra 5.2");
    // The page, the status and the banner are those from before the load.
    EXPECT_EQ(window->currentPage(), MainWindow::SigmaTauPage);
    EXPECT_EQ(window->statusText(0), "Ready");
    EXPECT_FALSE(window->banner()->isRunning());
    EXPECT_FALSE(window->cancelButton()->isEnabled());

    shown.clear();
    dialogs->nextOpenFile = std::nullopt; // the open dialog cancelled
    window->actions().loadData->trigger();
    EXPECT_EQ(shown.size(), 1u); // only the open dialog
    EXPECT_EQ(window->commandStage(), 3);
    EXPECT_EQ(window->currentPage(), MainWindow::SigmaTauPage);
}

TEST_F(LoadData, ScanAndReadErrors)
{
    load("no_numeric_line.dat");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, "message");
    EXPECT_EQ(shown.back().title, "Kestra ERROR");
    EXPECT_EQ(shown.back().text, "Incorrecty float format\nNo line of the file begins with a number");
    EXPECT_EQ(window->decimalSeparator(), '.'); // a failed scan switches nothing
    EXPECT_EQ(window->commandStage(), 0);

    // Column 2 holds "4,5" below the preview rows, where only the read meets it.
    window->setDecimalSeparator('.');
    dialogs->answerModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        dialog.columnSpin->setValue(2);
        dialog.validateButton->click();
        return dialog.result();
    };
    load("comma_field_beyond_preview.dat");
    EXPECT_EQ(shown.back().title, "Kestra ERROR");
    EXPECT_EQ(shown.back().text,
        "Verify that the file uses '.' as Decimal Separator\n"
        "Row 6 (line 6 of the file) holds '4,5' in column 2, which is not a number");
    EXPECT_TRUE(window->workspace().raw_data.empty());
    EXPECT_EQ(window->commandStage(), 0);
}

// A title that begins with a number fails the scan on its line; the dialog
// then opens on the failure, and "Header lines" reads past the title.
TEST_F(LoadData, HeaderLinesGetRoundATitleThatBeginsWithANumber)
{
    QString failureShown;
    bool validateAtFirst = true;
    dialogs->answerModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        failureShown = dialog.headerLinesEdit->toPlainText();
        validateAtFirst = dialog.validateButton->isEnabled();
        EXPECT_EQ(dialog.headerLinesSpin->text(), "automatic");
        dialog.headerLinesSpin->setValue(1);
        EXPECT_EQ(dialog.headerLinesEdit->toPlainText(), "10 MHz OCXO vs H-maser, 2024-05-01");
        EXPECT_EQ(dialog.columnCountLabel->text(), "Estimated Row numbers = 4");
        EXPECT_EQ(dialog.previewGrid->item(0, 0)->text(), "1.5");
        dialog.validateButton->click();
        return dialog.result();
    };
    load("title_beginning_with_number.dat");
    const QString error = QStringLiteral("Incorrecty float format\nLine 1 of the file is not a row of numbers: 10 MHz "
                                         "OCXO vs H-maser, 2024-05-01\nIf it is a header line, give the number of "
                                         "header lines to skip");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].title, "Kestra ERROR");
    EXPECT_EQ(shown[shown.size() - 2].text, error);
    EXPECT_EQ(failureShown, error);
    EXPECT_FALSE(validateAtFirst);
    EXPECT_EQ(window->workspace().raw_data.size(), 3u);
    EXPECT_EQ(window->commandStage(), 1);

    // Cancelled on the failure: nothing is loaded.
    dialogs->answerModal = [](QDialog& d) {
        d.reject();
        return d.result();
    };
    window->setCommandStage(0);
    load("title_beginning_with_number.dat");
    EXPECT_EQ(window->commandStage(), 0);
}

// A file that cannot be opened: the dialog's header box gives the program's
// text and the system's reason below it; Validate then reads nothing.
TEST_F(LoadData, FileThatCannotBeOpenedShowsTheReasonInTheDialog)
{
    load("no_such_file.dat");
    EXPECT_EQ(headerLines, (QStringList { "Cann't Open File !! ", "No such file or directory" }));
    EXPECT_EQ(window->logLines().back(), "Data is empty, please try to reload");
    EXPECT_EQ(window->commandStage(), 0);
}

TEST_F(LoadData, NothingReadIsLoggedAsEmptyData)
{
    dialogs->answerModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        dialog.columnSpin->setValue(0);
        dialog.validateButton->click();
        return dialog.result();
    };
    load("two_line_header.dat");
    const QStringList log = window->logLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2], "Data is empty, please try to reload");
    EXPECT_EQ(log.back(), "Column 0 reads nothing: columns count from 1");
    EXPECT_EQ(window->commandStage(), 0);
}

TEST_F(LoadData, DropsOneFileAndRefusesSeveral)
{
    window->setCommandStage(3);
    window->appendLog("a line of the earlier analysis");
    window->workspace().processed = true;
    drop({ dataFile("two_line_header.dat"), dataFile("ten_lines.dat") });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Kestra Warning");
    EXPECT_EQ(shown[0].text, "Only one file please!!");
    EXPECT_EQ(window->commandStage(), 3);

    drop({ dataFile("ten_lines.dat") });
    EXPECT_EQ(window->commandStage(), 1); // back to the start of the work
    EXPECT_FALSE(window->workspace().processed);
    EXPECT_FALSE(window->logLines().contains("a line of the earlier analysis"));
    EXPECT_EQ(window->workspace().loaded_length, 10);
    EXPECT_EQ(window->workspace().file_name, dataFile("ten_lines.dat").toStdString());
}

// A load that fails leaves the earlier analysis whole: its file name, date,
// values, stage and separator. A report would otherwise name the new file with
// the earlier file's results.
TEST_F(LoadData, AFailedLoadLeavesTheEarlierAnalysis)
{
    drop({ dataFile("ten_lines.dat") });
    ASSERT_EQ(window->commandStage(), 1);
    window->setCommandStage(3);
    window->workspace().processed = true;
    const AnalysisWorkspace& ws = window->workspace();
    const std::string fileDate = ws.file_date;
    const QString title = window->windowTitle();

    shown.clear();
    drop({ dataFile("empty.dat") });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "Kestra ERROR");
    EXPECT_EQ(shown.back().text, "Incorrecty float format\nNo line of the file begins with a number");
    EXPECT_EQ(ws.file_name, dataFile("ten_lines.dat").toStdString());
    EXPECT_EQ(ws.file_date, fileDate);
    EXPECT_EQ(ws.loaded_length, 10);
    EXPECT_EQ(ws.raw_data.size(), 10u);
    EXPECT_TRUE(ws.processed);
    EXPECT_EQ(window->decimalSeparator(), '.');
    EXPECT_EQ(window->commandStage(), 3);
    EXPECT_EQ(window->windowTitle(), title);
}

TEST_F(LoadData, TimeColumnPlacesTheValuesTheTau0BoxAndTheDataChart)
{
    // The new controls open on today's load: no gaps for text rows, no time column.
    dialogs->answerModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        EXPECT_EQ(dialog.fieldSeparatorLabel->text(), "Fields : blanks, tabs");
        EXPECT_FALSE(dialog.textRowsAsGapsCheck->isChecked());
        EXPECT_EQ(dialog.timeColumnList->currentText(), "none");
        EXPECT_EQ(dialog.timeColumnList->count(), 3); // none, 1, 2
        EXPECT_EQ(dialog.timeUnitList->currentText(), "seconds");
        EXPECT_FALSE(dialog.timeUnitList->isEnabled());
        const LoadChoice plain = dialog.choice();
        EXPECT_FALSE(plain.textRowsAsGaps);
        EXPECT_EQ(plain.timeColumn, 0);

        dialog.columnSpin->setValue(2);
        dialog.timeColumnList->setCurrentIndex(1);
        EXPECT_TRUE(dialog.timeUnitList->isEnabled());
        dialog.validateButton->click();
        return dialog.result();
    };
    load("time_tags_three_missing.dat");
    const AnalysisWorkspace& ws = window->workspace();
    ASSERT_EQ(ws.loaded_length, 9);
    EXPECT_EQ(ws.n_gaps, 3);
    EXPECT_EQ(window->processControls().tau0Edit->text(), "1");
    EXPECT_TRUE(window->logLines().contains("3 gap(s): missing samples kept in their place"));

    window->preprocessControls().preprocessButton->click();
    const QCPGraph& curve = *window->charts().dataCurve;
    ASSERT_EQ(curve.dataCount(), 9);
    EXPECT_EQ(curve.data()->at(8)->key, 8.0);
    EXPECT_TRUE(std::isnan(curve.data()->at(2)->value));
    EXPECT_EQ(window->charts().dataChart->xAxis->label(), "time (s)");
}

TEST_F(LoadData, MjdTagsDrawTheDataAgainstTheDate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mjd_tags.dat");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 30 s steps from MJD 60000.25, the epoch of row 3 missing, each tag
        // written to 12 decimals of a day (86 ns).
        for (int k = 0; k < 8; ++k)
            if (k != 3)
                file.write(
                    QStringLiteral("%1 %2e-12\n").arg(60000.25 + k * 30 / 86400.0, 0, 'f', 12).arg(k).toLatin1());
    }
    dialogs->answerModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        dialog.columnSpin->setValue(2);
        dialog.timeColumnList->setCurrentIndex(1);
        dialog.timeUnitList->setCurrentIndex(1);
        dialog.validateButton->click();
        return dialog.result();
    };
    dialogs->nextOpenFile = path;
    window->actions().loadData->trigger();
    ASSERT_EQ(window->workspace().loaded_length, 8);
    // The span over its seven periods, to nine digits: the 86 ns quanta that
    // put the median spacing at 30.0000001 s cancel.
    EXPECT_EQ(window->processControls().tau0Edit->text(), "30");

    window->preprocessControls().preprocessButton->click();
    const QCPGraph& curve = *window->charts().dataCurve;
    ASSERT_EQ(curve.dataCount(), 8);
    EXPECT_DOUBLE_EQ(curve.data()->at(0)->key, 60000.25);
    EXPECT_NEAR(curve.data()->at(7)->key, 60000.25 + 210 / 86400.0, 1e-9);
    EXPECT_EQ(window->charts().dataChart->xAxis->label(), "MJD");
}

TEST_F(LoadData, CsvFileShowsItsSeparatorAndItsEmptyFieldMayBeAGap)
{
    dialogs->answerModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<LoadDataDialog&>(d);
        EXPECT_EQ(dialog.fieldSeparatorLabel->text(), "Fields : ','");
        dialog.columnSpin->setValue(2);
        dialog.textRowsAsGapsCheck->setChecked(true);
        dialog.validateButton->click();
        return dialog.result();
    };
    load("csv_quoted_header.csv");
    const AnalysisWorkspace& ws = window->workspace();
    ASSERT_EQ(ws.loaded_length, 5);
    EXPECT_TRUE(std::isnan(ws.raw_data(4)));
    EXPECT_EQ(ws.n_gaps, 1);
    EXPECT_EQ(window->processControls().tau0Edit->text(), "1.00"); // no time tags: the default
}

TEST_F(LoadData, WideFileShowsItsFirstColumnsAndAnyColumnCanBeTyped)
{
    // 1000 columns: column k holds 10·k + r in row r, but the last column holds
    // time tags 0 1 2 4 5 s (the epoch of 3 s missing).
    QTemporaryDir folder;
    const QString path = folder.filePath("wide.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const int tags[] = { 0, 1, 2, 4, 5 };
        for (int r = 0; r < 5; ++r) {
            QStringList fields;
            for (int k = 1; k < 1000; ++k)
                fields << QString::number(10 * k + r);
            fields << QString::number(tags[r]);
            file.write((fields.join(',') + '\n').toLatin1());
        }
    }
    const struct {
        const char* typedTimeColumn; // keys typed into the time-column list; nullptr: none
        int timeColumn;
        std::vector<double> values;
    } cases[] = {
        { nullptr, 0, { 7000, 7001, 7002, 7003, 7004 } },
        { "1000", 1000, { 7000, 7001, 7002, NAN, 7003, 7004 } },
        // The list takes no column beyond the last: the fourth key is refused.
        { "1001", 100, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedTimeColumn ? c.typedTimeColumn : "none");
        int shownColumns = 0, listedColumns = 0, chosenTimeColumn = -1;
        QString shownText;
        dialogs->answerModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<LoadDataDialog&>(d);
            shownColumns = dialog.previewGrid->columnCount();
            listedColumns = dialog.timeColumnList->count() - 1;
            shownText = dialog.shownColumnsLabel->isVisibleTo(&dialog) ? dialog.shownColumnsLabel->text() : QString();
            EXPECT_EQ(dialog.columnSpin->maximum(), 1000);
            dialog.columnSpin->setValue(700);
            if (c.typedTimeColumn) {
                dialog.timeColumnList->lineEdit()->clear();
                QTest::keyClicks(dialog.timeColumnList->lineEdit(), QString::fromLatin1(c.typedTimeColumn));
            }
            chosenTimeColumn = dialog.choice().timeColumn;
            if (c.values.empty())
                return int(QDialog::Rejected);
            dialog.validateButton->click();
            return dialog.result();
        };
        dialogs->nextOpenFile = path;
        window->actions().loadData->trigger();
        EXPECT_EQ(shownColumns, LoadDataDialog::kShownColumns);
        EXPECT_EQ(listedColumns, LoadDataDialog::kShownColumns);
        EXPECT_EQ(shownText, "1000 columns: the first 256 shown, any can be typed");
        EXPECT_EQ(chosenTimeColumn, c.timeColumn);
        if (c.values.empty())
            continue;
        const AnalysisWorkspace& ws = window->workspace();
        EXPECT_EQ(ws.column_no, 700);
        EXPECT_EQ(ws.time_column, c.timeColumn);
        std::vector<double> loaded(ws.raw_data.values().begin(), ws.raw_data.values().end());
        ASSERT_EQ(loaded.size(), c.values.size());
        for (std::size_t i = 0; i < loaded.size(); ++i)
            EXPECT_TRUE(loaded[i] == c.values[i] || (std::isnan(loaded[i]) && std::isnan(c.values[i]))) << i;
    }
}

TEST_F(LoadData, EveryColumnIsShownUpToTheLimitAndTheCountLineOnlyBeyondIt)
{
    const struct {
        int columns;
        const char* countLine; // nullptr: hidden
    } cases[] = {
        { 3, nullptr },
        { LoadDataDialog::kShownColumns, nullptr },
        { LoadDataDialog::kShownColumns + 1, "257 columns: the first 256 shown, any can be typed" },
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const QString path = folder.filePath(QStringLiteral("columns_%1.dat").arg(c.columns));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QStringList fields;
            for (int k = 1; k <= c.columns; ++k)
                fields << QString::number(k);
            file.write((fields.join(' ') + '\n' + fields.join(' ') + '\n').toLatin1());
        }
        int shownColumns = 0, listedColumns = 0;
        bool countLineVisible = true, timeColumnEditable = true;
        QString countLine;
        dialogs->answerModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<LoadDataDialog&>(d);
            shownColumns = dialog.previewGrid->columnCount();
            listedColumns = dialog.timeColumnList->count() - 1;
            countLineVisible = dialog.shownColumnsLabel->isVisibleTo(&dialog);
            countLine = dialog.shownColumnsLabel->text();
            timeColumnEditable = dialog.timeColumnList->isEditable();
            return int(QDialog::Rejected);
        };
        dialogs->nextOpenFile = path;
        window->actions().loadData->trigger();
        const int expectedShown = std::min(c.columns, LoadDataDialog::kShownColumns);
        EXPECT_EQ(shownColumns, expectedShown);
        EXPECT_EQ(listedColumns, expectedShown);
        EXPECT_EQ(countLineVisible, c.countLine != nullptr);
        EXPECT_EQ(timeColumnEditable, c.countLine != nullptr);
        EXPECT_EQ(countLine, c.countLine ? c.countLine : "");
    }
}
