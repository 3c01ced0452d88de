#include "app/main_window.h"
#include "common/gui/help_context.h"
#include "help/gui/help_browser.h"
#include "help/gui/help_router.h"
#include "help/gui/help_service.h"
#include "help/gui/help_window.h"
#include "help/gui/popup_texts.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

QString bundlePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kestra.qhc"));
}

struct HelpCommands : WindowFixture {
    HelpRouter& router = *window->helpRouter();
};

} // namespace

TEST(PopupTexts, ParsesTopicsParagraphsAndComments)
{
    const QString file = QStringLiteral("; comment before the topics\n"
                                        "stray line\n"
                                        ".topic 1007\n"
                                        "Tau(0): the sampling\n"
                                        "  period.\n"
                                        "\n"
                                        "\n"
                                        "Second <paragraph> & more.\n"
                                        "; a comment inside a topic\n"
                                        ".topic 12\n"
                                        "\n"
                                        ".topic x\n"
                                        "not a number\n"
                                        ".topic 0\r\n"
                                        "General.\r\n");
    const QHash<int, QString> texts = parsePopupTexts(file);
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.value(1007), "<p>Tau(0): the sampling period.</p><p>Second &lt;paragraph&gt; &amp; more.</p>");
    EXPECT_EQ(texts.value(0), "<p>General.</p>");
    EXPECT_FALSE(texts.contains(12)) << "a topic without text has no popup";
}

// Every help-context number of the window has its popup text in the bundle that
// the build put beside the executable, every popup text belongs to a number in
// use, and every number leads to a page of the guide.
TEST_F(HelpCommands, BuiltBundleHasAPopupAndAPageForEveryHelpContextNumber)
{
    ASSERT_EQ(router.collectionPath(), bundlePath());
    HelpService help(bundlePath());
    ASSERT_TRUE(help.isOpen()) << help.error().toStdString();

    std::set<int> numbers = { 0 }; // the window's own
    for (const QObject* object : window->findChildren<QObject*>())
        if (const int number = helpContext(object))
            numbers.insert(number);
    EXPECT_EQ(
        numbers, (std::set<int> { 0, 1000, 1001, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1012, 1013, 1014 }));

    for (const int number : numbers) {
        EXPECT_FALSE(help.popupText(number).isEmpty()) << "no popup text for " << number;
        const QUrl page = help.topicPage(number);
        EXPECT_FALSE(help.engine()->fileData(page).isEmpty()) << "no page for " << number;
    }
    for (const int topic : help.popupTopics())
        EXPECT_TRUE(numbers.count(topic)) << "popup text for unused number " << topic;
    EXPECT_TRUE(help.popupText(1007).contains("Tau(0)"));
}

// The popups describe the controls as they are now: relative sigma divides
// HDEV too, the confidence and Process apply to every deviation under
// Greenhall's EDF and to the tau grid chosen, and the list of further
// statistics (compute apart from show) and the Options... button have popups
// that say what they do.
TEST_F(HelpCommands, PopupsDescribeTheOptionsOfTheAnalysis)
{
    HelpService help(bundlePath());
    ASSERT_TRUE(help.isOpen()) << help.error().toStdString();
    const struct {
        int topic;
        const char* says;
    } cases[] = {
        { 1006, "ADEV, MDEV, TDEV, HDEV" },
        { 1008, "every deviation" },
        { 1009, "tau grid" },
        { 1009, "Greenhall" },
        { 1013, "total deviation" },
        { 1013, "without computing again" },
        { 1014, "tau grid" },
        { 1014, "Greenhall" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(help.popupText(c.topic).contains(QLatin1String(c.says)))
            << c.topic << ": " << help.popupText(c.topic).toStdString();
    EXPECT_FALSE(help.popupText(1006).contains(QLatin1String("not divided")));
}

TEST_F(HelpCommands, ContentsOpensTheContentsAndBothSearchCommandsTheIndex)
{
    struct Case {
        QAction* command;
        HelpWindow::View view;
    };
    for (const Case& c : { Case { window->actions().searchKeywords, HelpWindow::View::Index },
             Case { window->actions().helpContents, HelpWindow::View::Contents },
             Case { window->actions().fullTextSearch, HelpWindow::View::Index } }) {
        c.command->trigger();
        HelpWindow* help = router.helpWindow();
        ASSERT_NE(help, nullptr) << c.command->text().toStdString();
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->currentView(), c.view) << c.command->text().toStdString();
        EXPECT_EQ(help->browser()->source(), HelpService::homePage());
    }
    EXPECT_TRUE(shown.empty());

    QHelpContentWidget* contents = router.helpWindow()->findChild<QHelpContentWidget*>();
    ASSERT_NE(contents, nullptr);
    // The help models are filled by worker threads; they are given time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents->model()->rowCount() > 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return contents->isExpanded(contents->model()->index(0, 0)); }, 10000))
        << "the chapters show at once";
    EXPECT_TRUE(router.helpWindow()->browser()->toPlainText().contains("Kestra user guide"));

    const QModelIndex confidence = contents->indexOf(HelpService::fileUrl("confidence.html"));
    ASSERT_TRUE(confidence.isValid());
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::NoModifier, contents->visualRect(confidence).center());
    EXPECT_EQ(router.helpWindow()->browser()->source().fileName(), "confidence.html")
        << "a single click opens a chapter";
    router.helpWindow()->close();
}

TEST_F(HelpCommands, IndexAtAKeywordLeadsToItsPage)
{
    router.showIndex(QStringLiteral("Tau(0)"));
    HelpWindow* help = router.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentView(), HelpWindow::View::Index);
    EXPECT_EQ(help->indexKeywordBox()->text(), "Tau(0)");

    QHelpIndexWidget* index = help->findChild<QHelpIndexWidget*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->model()->rowCount() > 0; }, 10000));
    index->setCurrentIndex(index->model()->index(0, 0));
    index->activateCurrentItem();
    EXPECT_EQ(help->browser()->source().fileName(), "process.html");
    EXPECT_EQ(help->browser()->source().fragment(), "tau0");
    EXPECT_TRUE(help->browser()->toPlainText().contains("The sampling period"));
    help->close();
}

TEST_F(HelpCommands, ATopicOpensOnItsPageAlone)
{
    router.showTopic(1007);
    HelpWindow* help = router.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentView(), HelpWindow::View::Contents);
    EXPECT_EQ(help->browser()->source().fileName(), "process.html");
    EXPECT_FALSE(help->browser()->isBackwardAvailable()) << "no home page before the topic";
    help->close();
}

TEST_F(HelpCommands, SearchTabBuildsItsIndexWhenFirstShown)
{
    router.showContents();
    HelpWindow* help = router.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->findChild<QHelpSearchQueryWidget*>(), nullptr) << "no index until the tab is used";

    help->showSearch();
    EXPECT_EQ(help->currentView(), HelpWindow::View::Search);
    QHelpSearchQueryWidget* query = help->findChild<QHelpSearchQueryWidget*>();
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return query->isEnabled(); }, 30000)) << "enabled once the index is built";
    help->close();
}

TEST_F(HelpCommands, MissingBundleIsAnErrorNamingThePath)
{
    router.setHelpFile(QStringLiteral("no-such-help.qhc"));
    const QString missing = QDir(QCoreApplication::applicationDirPath()).filePath("no-such-help.qhc");

    window->actions().helpContents->trigger();
    QTest::keyClick(window->processControls().tau0Edit, Qt::Key_F1);

    ASSERT_EQ(shown.size(), 2u);
    for (const RecordingDialogs::Shown& box : shown) {
        EXPECT_EQ(box.title, "Kestra ERROR");
        EXPECT_TRUE(box.text.contains(missing)) << box.text.toStdString();
    }
    EXPECT_EQ(router.helpWindow(), nullptr);
}

TEST_F(HelpCommands, ActivatingTheWindowSetsTheHelpFileAgain)
{
    router.setHelpFile(QStringLiteral("other.qhc"));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(router.helpFile(), "kestra.qhc");
}

// The full-text index is built on first use in a working copy, never beside
// the installed bundle, and finds the pages that hold a word.
TEST(HelpSearch, IndexIsBuiltOnFirstUseAndFindsPages)
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    HelpService help(bundlePath());
    ASSERT_TRUE(help.isOpen()) << help.error().toStdString();
    EXPECT_FALSE(help.searchIndexReady());

    QSignalSpy built(&help, &HelpService::searchIndexBuilt);
    QHelpSearchEngine* search = help.searchEngine();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(built.count() > 0 || built.wait(30000));
    EXPECT_TRUE(help.searchIndexReady());

    QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
    search->search(QStringLiteral("Hadamard"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    QStringList pages;
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
        pages << result.url().fileName();
    EXPECT_TRUE(pages.contains("statistics.html")) << pages.join(' ').toStdString();
    EXPECT_FALSE(pages.contains("shortcuts.html"));

    EXPECT_FALSE(programDir.exists(".kestra")) << "the index must not be written beside the program";
}
