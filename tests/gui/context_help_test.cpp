#include "analysis/gui/statistic_chooser.h"
#include "app/main_window.h"
#include "common/gui/help_context.h"
#include "help/gui/context_help.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace {

struct ContextHelpTest : WindowFixture {
    QSignalSpy popups { window->contextHelp(), &ContextHelp::popupRequested };

    ~ContextHelpTest() override
    {
        QWhatsThis::leaveWhatsThisMode();
        QWhatsThis::hideText();
    }

    struct Popup {
        int topic;
        QPoint position;
        QWidget* control;
    };
    Popup popup(int i) const
    {
        const QList<QVariant>& args = popups.at(i);
        return { args.at(0).toInt(), args.at(1).toPoint(), args.at(2).value<QWidget*>() };
    }

    bool popupWindowShown() const
    {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
                return true;
        return false;
    }
};

} // namespace

TEST(ResolveHelpContext, WalksUpToTheWindow)
{
    QWidget window;
    QWidget group(&window);
    setHelpContext(&group, 5);
    QWidget inGroup(&group);
    QLineEdit labelled(&window);
    setHelpContext(&labelled, 7);
    QLabel label(&window);
    label.setBuddy(&labelled);
    QWidget plain(&window);
    QWidget dialog(&group, Qt::Window); // a window of its own inside a numbered parent
    QWidget inDialog(&dialog);

    EXPECT_EQ(resolveHelpContext(&group), 5);
    EXPECT_EQ(resolveHelpContext(&inGroup), 5) << "takes its parent's number";
    EXPECT_EQ(resolveHelpContext(&label), 7) << "takes the number of the control it labels";
    EXPECT_EQ(resolveHelpContext(&plain), 0);
    EXPECT_EQ(resolveHelpContext(&inDialog), 0) << "stops at its own window";
}

TEST_F(ContextHelpTest, ControlsOfTheWindowResolveToTheirNumbers)
{
    const std::pair<QWidget*, int> cases[] = {
        { window->processControls().tau0Edit, 1007 },
        { window->processControls().statistics->row("totdev")->compute, 1013 },
        { window->processControls().statistics, 1013 },
        { window->processControls().analysisOptionsButton, 1014 },
        { window->fitControls().fitButton, 0 }, // none on the button, its group, the column or the window
        { window->findChild<QToolBar*>("MainToolBar")->widgetForAction(window->actions().loadData), 1000 },
        { window->findChild<QToolBar*>("MainToolBar")->widgetForAction(window->actions().helpContents), 0 },
    };
    for (const auto& [control, number] : cases)
        EXPECT_EQ(resolveHelpContext(control), number) << control->metaObject()->className();
}

TEST_F(ContextHelpTest, F1AsksForThePopupOfTheFocusedControlAtItsCorner)
{
    const std::pair<QWidget*, int> cases[] = { { window->processControls().tau0Edit, 1007 },
        { window->fitControls().fitButton, 0 }, { window->processControls().confidenceEdit, 1008 } };
    for (const auto& [control, topic] : cases) {
        popups.clear();
        QTest::keyClick(control, Qt::Key_F1);
        ASSERT_EQ(popups.count(), 1);
        EXPECT_EQ(popup(0).topic, topic);
        EXPECT_EQ(popup(0).position, control->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(popup(0).control, control);
    }
    EXPECT_TRUE(popupWindowShown()) << "the router shows the text";
    EXPECT_TRUE(shown.empty());

    QTest::keyClick(window->processControls().tau0Edit, Qt::Key_F2);
    QTest::keyClick(window->processControls().tau0Edit, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(popups.count(), 1) << "other keys are left to the control";
}

TEST_F(ContextHelpTest, WhatsThisModeShowsThePopupOfTheClickedControl)
{
    window->setCommandStage(2); // Process enabled: a plain click would press it
    const std::function<void()> entries[] = {
        [this] { QTest::keyClick(window->processControls().tau0Edit, Qt::Key_F1, Qt::ShiftModifier); },
        [this] { window->actions().whatsThis->trigger(); },
    };
    for (const auto& enter : entries) {
        popups.clear();
        enter();
        ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
        EXPECT_EQ(popups.count(), 0);

        QSignalSpy clicked(window->processControls().processButton, &QPushButton::clicked);
        const QPoint at(10, 8);
        QTest::mouseClick(window->processControls().processButton, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(popups.count(), 1);
        EXPECT_EQ(popup(0).topic, 1009);
        EXPECT_EQ(popup(0).position, window->processControls().processButton->mapToGlobal(at));
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        EXPECT_EQ(clicked.count(), 0) << "the click asks for help instead of running Process";
    }
}

TEST_F(ContextHelpTest, ContextMenuOffersOneWhatsThisItem)
{
    struct Case {
        QWidget* control;
        QContextMenuEvent::Reason reason;
        QPoint at;
        int topic;
    };
    for (const Case& c :
        { Case { window->processControls().processButton, QContextMenuEvent::Mouse, QPoint(20, 10), 1009 },
            Case { window->processControls().confidenceEdit, QContextMenuEvent::Keyboard, QPoint(), 1008 },
            Case { window->fitControls().fitButton, QContextMenuEvent::Mouse, QPoint(5, 5), 0 } }) {
        popups.clear();
        const QPoint global = c.reason == QContextMenuEvent::Mouse ? c.control->mapToGlobal(c.at)
                                                                   : c.control->mapToGlobal(c.control->rect().center());
        QContextMenuEvent event(c.reason, c.at, c.control->mapToGlobal(c.at));
        QApplication::sendEvent(c.control, &event);

        QMenu* menu = window->contextHelp()->openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), "What's this?");
        EXPECT_EQ(popups.count(), 0) << "nothing before the item is chosen";

        menu->actions().first()->trigger();
        menu->close();
        ASSERT_EQ(popups.count(), 1);
        EXPECT_EQ(popup(0).topic, c.topic);
        EXPECT_EQ(popup(0).position, global);
    }
}
