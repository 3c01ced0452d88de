#include "analysis/command_stage.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using MainWindowTest = WindowFixture;

TEST_F(MainWindowTest, StartUpState)
{
    EXPECT_EQ(window->windowTitle(), "Kestra 5.2");
    EXPECT_EQ(
        window->logLines(), (QStringList { "Welcome to Kestra 5.2", "Intermediate results will be displayed here" }));
    EXPECT_EQ(window->statusText(0), "Ready");
    EXPECT_EQ(window->statusText(1), "Drag a file on Kestra or use File -> Load");
    EXPECT_EQ(window->currentPage(), MainWindow::WelcomePage);
    EXPECT_EQ(window->commandStage(), 0);
    EXPECT_EQ(window->workspace().noise_name, "White Frequency noise");

    EXPECT_TRUE(window->actions().loadData->isEnabled());
    EXPECT_TRUE(window->actions().loadReport->isEnabled());
    for (QAction* off : { window->actions().saveResults, window->actions().generateReport, window->actions().printPlot,
             window->actions().copyAsMetafile, window->actions().copyAsBitmap, window->actions().plotOptions,
             window->actions().plotPreview })
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();
    for (QAction* always : { window->actions().exit, window->actions().helpContents, window->actions().searchKeywords,
             window->actions().fullTextSearch, window->actions().whatsThis, window->actions().about })
        EXPECT_TRUE(always->isEnabled()) << always->text().toStdString();
    EXPECT_FALSE(window->preprocessControls().preprocessButton->isEnabled());
    EXPECT_FALSE(window->processControls().processButton->isEnabled());
    EXPECT_FALSE(window->fitControls().fitButton->isEnabled());
}

// A shown main window blocks for the splash's wait (3 s by default) before it
// goes on; every test that shows one, under ctest or run by hand, starts with
// no wait.
TEST(GuiTestSetUp, MainWindowsDoNotWaitForTheSplash)
{
    EXPECT_EQ(qgetenv("KESTRA_SPLASH_MS"), "0");
}

TEST_F(MainWindowTest, StagesEnableTheirCommands)
{
    for (int stage = kFirstCommandStage; stage <= kLastCommandStage; ++stage) {
        window->setCommandStage(stage);
        const CommandEnablement on = commandEnablementAtStage(stage);
        SCOPED_TRACE(::testing::Message() << "stage " << stage);
        EXPECT_EQ(window->actions().loadData->isEnabled(), on.loadDataAndReport);
        EXPECT_EQ(window->actions().generateReport->isEnabled(), on.reportOutput);
        EXPECT_EQ(window->actions().saveResults->isEnabled(), on.reportOutput);
        EXPECT_EQ(window->actions().printPlot->isEnabled(), on.plotOutput);
        EXPECT_EQ(window->actions().plotPreview->isEnabled(), on.plotOutput);
        EXPECT_EQ(window->preprocessControls().preprocessButton->isEnabled(), on.preProcess);
        EXPECT_EQ(window->processControls().processButton->isEnabled(), on.process);
        EXPECT_EQ(window->fitControls().fitButton->isEnabled(), on.fit);
        EXPECT_EQ(window->commandStage(), stage);
    }
}

TEST_F(MainWindowTest, NumericalFaultInACommandShowsInternalErrorAndTheProgramGoesOn)
{
    window->setCommandStage(2);
    window->runCommand([this] {
        window->setHourglass();
        window->setStatusText(0, "Starting STD computation .... !");
        window->setProgress(40);
        AnalysisWorkspace& ws = window->workspace();
        ws.tau.assign(3, 1.0);
        ws.adev(ws.tau.size() + 1) = 0.0; // adev was never sized: a fault of the layer
        window->setCommandStage(3);
    });

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].title, "Kestra 5.0");
    EXPECT_EQ(shown[0].text, "Internal Error 'adev' is empty: element 4 does not exist.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // What the command changed before the fault stays; the stage does not move.
    EXPECT_EQ(window->workspace().tau.size(), 3u);
    EXPECT_EQ(window->statusText(0), "Starting STD computation .... !");
    EXPECT_EQ(window->commandStage(), 2);

    bool ranAgain = false;
    window->runCommand([&] { ranAgain = true; });
    EXPECT_TRUE(ranAgain);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MainWindowTest, OtherExceptionsShowTheirOwnMessage)
{
    window->runCommand([] { throw std::invalid_argument("'abc' is not a valid floating point value"); });
    window->runCommand([] { throw std::runtime_error("Ends with a bang!"); });
    // A full stop follows a last character that sorts after it, not one before it.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Kestra 5.0");
    EXPECT_EQ(shown[0].text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(shown[1].text, "Ends with a bang!");
}

TEST_F(MainWindowTest, ACommandCannotStartWhileAnotherRuns)
{
    int inner = 0;
    window->runCommand([&] {
        window->letMessagesRun();
        window->runCommand([&] { ++inner; });
    });
    EXPECT_EQ(inner, 0);
    window->runCommand([&] { ++inner; });
    EXPECT_EQ(inner, 1);
}

TEST_F(MainWindowTest, ClosingDuringACommandWaitsForItsEnd)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    bool stillVisibleAtEnd = false;
    window->runCommand([&] {
        window->close();
        window->letMessagesRun();
        stillVisibleAtEnd = window->isVisible();
    });
    EXPECT_TRUE(stillVisibleAtEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 2000);
}

TEST_F(MainWindowTest, ServicesUpdateTheirControls)
{
    window->appendLog("a line");
    EXPECT_EQ(window->logLines().back(), "a line");
    window->clearLog();
    EXPECT_TRUE(window->logLines().isEmpty());
    window->showPage(MainWindow::SigmaTauPage);
    EXPECT_EQ(window->currentPage(), MainWindow::SigmaTauPage);
    window->setHourglass();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    window->setArrow();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtDialogsTest, DialogsBelongToTheModalDialogInFront)
{
    QWidget window;
    QtDialogs dialogs(&window);
    EXPECT_EQ(dialogs.dialogOwner(), &window);
    QDialog preview(&window);
    preview.setModal(true);
    preview.show();
    EXPECT_EQ(dialogs.dialogOwner(), &preview);
    preview.hide();
    EXPECT_EQ(dialogs.dialogOwner(), &window);
}

TEST(QtDialogsTest, MessageBoxesHoldTheirTitle)
{
    for (const char* title : { "Kestra Warning", "Kestra ERROR", "Kestra 5.0" }) {
        QMessageBox box(QMessageBox::NoIcon, title, "OK", QMessageBox::Ok);
        makeRoomForTitle(box);
        box.show();
        QFont bold = box.font();
        bold.setBold(true);
        // The title, and room for a title bar's icon and buttons beside it.
        EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(title) + 120) << title;
        box.hide();
    }
}
