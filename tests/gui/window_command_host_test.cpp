#include "analysis/gui/results_grid.h"
#include "app/scrolling_banner.h"
#include "app/window_command_host.h"
#include "qstring_printer.h"
#include "workspace/workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The command host on a plain widget, without the main window: it lays out the
// host's parts, stands one line edit for the control groups, and records when
// the host asks it to show the commands' enablement.
class BareHost : public QWidget, public WindowCommandHost {
public:
    struct Enablement {
        int stage;
        bool busy;
        bool operator==(const Enablement&) const = default;
    };

    BareHost()
        : WindowCommandHost(this, nullptr)
    {
        auto* rows = new QVBoxLayout(this);
        rows->addWidget(createNotebook(new QWidget, new QWidget, new QWidget, new ResultsGrid(ws)));
        rows->addWidget(createLogView());
        auto* bar = new QStatusBar;
        addStatusPanels(bar);
        rows->addWidget(bar);
        controlGroup = new QLineEdit;
        rows->addWidget(controlGroup);
    }

    AnalysisWorkspace ws;
    QLineEdit* controlGroup = nullptr;
    std::vector<Enablement> enablements;

    QProgressBar* progressBar() const { return findChild<QProgressBar*>(); }
    QString progressCaption() const { return findChild<QLabel*>(QStringLiteral("Label1"))->text(); }

private:
    void showCommandEnablement() override { enablements.push_back({ commandStage(), busy() }); }
    void enableControlGroups(bool enabled) override { controlGroup->setEnabled(enabled); }
};

TEST(WindowCommandHost, ACancelledCommandLeavesTheWindowAsItWasAndAFinishedOneAsItLeftIt)
{
    struct Case {
        bool cancelled;
        int page;
        QString status0, status1;
        bool bannerRunning;
    };
    const Case cases[] = {
        { true, CommandHost::WelcomePage, "Ready", "Drop a file", true },
        { false, CommandHost::SigmaTauPage, "Processing", "Drop a file", false },
    };
    for (const Case& c : cases) {
        BareHost host;
        host.showPage(CommandHost::WelcomePage);
        host.setStatusText(0, "Ready");
        host.setStatusText(1, "Drop a file");
        host.startBanner();

        host.beginCancellable();
        EXPECT_TRUE(host.cancelButton()->isEnabled());
        EXPECT_TRUE(host.progressBar()->isTextVisible());
        host.showPage(CommandHost::SigmaTauPage);
        host.setStatusText(0, "Processing");
        host.stopBanner();
        host.setProgress(40);
        host.setProgressLabel("Processing …");
        host.cancelButton()->click();
        EXPECT_TRUE(host.cancelRequested());
        host.endCancellable(c.cancelled);

        EXPECT_EQ(host.currentPage(), c.page) << c.cancelled;
        EXPECT_EQ(host.statusText(0), c.status0) << c.cancelled;
        EXPECT_EQ(host.statusText(1), c.status1) << c.cancelled;
        EXPECT_EQ(host.banner()->isRunning(), c.bannerRunning) << c.cancelled;
        EXPECT_FALSE(host.cancelButton()->isEnabled());
        EXPECT_FALSE(host.cancelRequested());
        EXPECT_FALSE(host.progressBar()->isTextVisible());
        EXPECT_EQ(host.progressBar()->value(), 0);
        EXPECT_EQ(host.progressCaption(), QString());
    }
}

TEST(WindowCommandHost, WhileACommandRunsNoCommandIsEnabledAndABadStageChangesNothing)
{
    BareHost host;
    host.setCommandStage(2);
    host.beginCancellable();
    EXPECT_FALSE(host.controlGroup->isEnabled());
    host.endCancellable(false);
    EXPECT_TRUE(host.controlGroup->isEnabled());
    EXPECT_THROW(host.setCommandStage(4), std::exception);
    EXPECT_EQ(host.commandStage(), 2);
    const std::vector<BareHost::Enablement> expected { { 2, false }, { 2, true }, { 2, false } };
    EXPECT_EQ(host.enablements, expected);
}

TEST(WindowCommandHost, LogKeepsItsLinesInOrderUntilCleared)
{
    BareHost host;
    EXPECT_TRUE(host.logLines().isEmpty());
    host.appendLog("first");
    host.appendLog("second\tcolumn");
    EXPECT_EQ(host.logLines(), QStringList({ "first", "second\tcolumn" }));
    host.clearLog();
    EXPECT_TRUE(host.logLines().isEmpty());
    EXPECT_EQ(host.dialogParent(), &host);
}

} // namespace
