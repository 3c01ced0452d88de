#include "analysis/command_stage.h"
#include "app/main_window.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using MainWindow = WindowFixture;

TEST_F(MainWindow, StartUpState)
{
    EXPECT_EQ(window->windowTitle(), "Kestra 5.2");
    EXPECT_EQ(
        window->logLines(), (QStringList { "Welcome to Kestra 5.2", "Intermediate results will be displayed here" }));
    EXPECT_EQ(window->statusText(0), "Ready");
    EXPECT_EQ(window->statusText(1), "Drag a file on Kestra or use File -> Load");
    EXPECT_EQ(window->currentPage(), TForm1::WelcomePage);
    EXPECT_EQ(window->commandStage(), 0);
    EXPECT_EQ(window->workspace().noise_name, "White Frequency noise");

    EXPECT_TRUE(window->LoadData1->isEnabled());
    EXPECT_TRUE(window->LoadReport1->isEnabled());
    for (QAction* off : { window->SaveResults1, window->Printreport1, window->PrintSetup1, window->CopyAs1,
             window->CopyAsBitMap1, window->PlotOptions1, window->PlotPreview1 })
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();
    for (QAction* always : { window->Exit1, window->HelpIndex1, window->dxBarButton1, window->dxBarButton3,
             window->dxBarButton2, window->About1 })
        EXPECT_TRUE(always->isEnabled()) << always->text().toStdString();
    EXPECT_FALSE(window->preProc_btn->isEnabled());
    EXPECT_FALSE(window->Proc_btn->isEnabled());
    EXPECT_FALSE(window->Fit_btn->isEnabled());
}

TEST_F(MainWindow, StagesEnableTheirCommands)
{
    for (int stage = kFirstCommandStage; stage <= kLastCommandStage; ++stage) {
        window->SetCommandStage(stage);
        const CommandEnablement on = commandEnablementAtStage(stage);
        SCOPED_TRACE(::testing::Message() << "stage " << stage);
        EXPECT_EQ(window->LoadData1->isEnabled(), on.loadDataAndReport);
        EXPECT_EQ(window->Printreport1->isEnabled(), on.reportOutput);
        EXPECT_EQ(window->SaveResults1->isEnabled(), on.reportOutput);
        EXPECT_EQ(window->PrintSetup1->isEnabled(), on.plotOutput);
        EXPECT_EQ(window->PlotPreview1->isEnabled(), on.plotOutput);
        EXPECT_EQ(window->preProc_btn->isEnabled(), on.preProcess);
        EXPECT_EQ(window->Proc_btn->isEnabled(), on.process);
        EXPECT_EQ(window->Fit_btn->isEnabled(), on.fit);
        EXPECT_EQ(window->commandStage(), stage);
    }
}

TEST_F(MainWindow, NumericalFaultInACommandShowsInternalErrorAndTheProgramGoesOn)
{
    window->SetCommandStage(2);
    window->runCommand([this] {
        window->setHourglass();
        window->setStatusText(0, "Starting STD computation .... !");
        window->setProgress(40);
        AnalysisWorkspace& ws = window->workspace();
        ws.tau.assign(3, 1.0);
        ws.adev(ws.tau.size() + 1) = 0.0; // adev was never sized: a fault of the layer
        window->SetCommandStage(3);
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

TEST_F(MainWindow, OtherExceptionsShowTheirOwnMessage)
{
    window->runCommand([] { throw std::invalid_argument("'abc' is not a valid floating point value"); });
    window->runCommand([] { throw std::runtime_error("Ends with a bang!"); });
    // A full stop follows a last character that sorts after it, not one before it.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Kestra 5.0");
    EXPECT_EQ(shown[0].text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(shown[1].text, "Ends with a bang!");
}

TEST_F(MainWindow, ACommandCannotStartWhileAnotherRuns)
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

TEST_F(MainWindow, ClosingDuringACommandWaitsForItsEnd)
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

TEST_F(MainWindow, ServicesUpdateTheirControls)
{
    window->appendLog("a line");
    EXPECT_EQ(window->logLines().back(), "a line");
    window->clearLog();
    EXPECT_TRUE(window->logLines().isEmpty());
    window->showPage(TForm1::SigmaTauPage);
    EXPECT_EQ(window->currentPage(), TForm1::SigmaTauPage);
    window->setHourglass();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    window->setArrow();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
