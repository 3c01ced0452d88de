/*
 * Builds a window that keeps its tabs and its browser in step. Activating a chapter, a keyword or
 * a search result ends in showPage(), which sets the browser's source; the browser's sourceChanged
 * signal then moves the selection in the contents. The functions that show a view go through
 * bringUp(), which picks the tab, fills a blank browser with the home page and raises the window.
 * The constructor dereferences the service's engine and keeps a reference to the service, so the
 * service must have an engine and outlive the window.
 */
#include "help/gui/help_window.h"

#include "common/app_texts.h"
#include "common/gui/program_icon.h"
#include "help/gui/help_browser.h"
#include "help/gui/help_service.h"

#include <QAction>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

HelpWindow::HelpWindow(HelpService& help, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , help_(help)
{
    setWindowTitle(QStringLiteral("%1 : Help").arg(QString::fromLatin1(AppTexts::kMainCaption)));
    setWindowIcon(programIcon(64));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(960, 680);

    QHelpEngine& engine = *help_.engine();
    browser_ = new HelpBrowser(engine);

    auto* toolBar = new QToolBar;
    toolBar->setIconSize(QSize(18, 18));
    QAction* back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setEnabled(false);
    QAction* forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    forward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    forward->setEnabled(false);
    QAction* home = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Home"));
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { showPage(HelpService::homePage()); });
    // Both actions start disabled, as nothing has been visited yet; from here on the browser's
    // history switches them on and off.
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    contents_ = engine.contentWidget();
    connect(contents_, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // A chapter opens on a single click, as links do.
    connect(contents_, &QAbstractItemView::clicked, this, [this, &engine](const QModelIndex& item) {
        if (const QHelpContentItem* chapter = engine.contentModel()->contentItemAt(item))
            showPage(chapter->url());
    });
    // The contents may come after the window is up (they are read by a worker
    // thread); queued, so that the view has taken the new rows in.
    connect(
        engine.contentModel(), &QHelpContentModel::contentsCreated, this,
        [this] {
            // A page shown before the contents arrived could not be found in them, so its
            // selection is made up for here.
            contents_->expandToDepth(0);
            selectInContents(browser_->source());
        },
        Qt::QueuedConnection);

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    auto* lookFor = new QLabel(QStringLiteral("&Look for:"));
    keyword_ = new QLineEdit;
    // The buddy makes Alt+L, from the label's mnemonic, move the focus to the box.
    lookFor->setBuddy(keyword_);
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(keyword_);
    index_ = engine.indexWidget();
    indexLayout->addWidget(index_, 1);
    connect(keyword_, &QLineEdit::textChanged, index_, [this](const QString& text) { index_->filterIndices(text); });
    connect(keyword_, &QLineEdit::returnPressed, index_, &QHelpIndexWidget::activateCurrentItem);
    connect(index_, &QHelpIndexWidget::documentActivated, this,
        [this](const QHelpLink& document) { showPage(document.url); });
    // A keyword that several pages share arrives here as a list; the first page is opened without
    // asking.
    connect(index_, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& documents) {
        if (!documents.isEmpty())
            showPage(documents.first().url);
    });
    // Text typed before the index was filled has filtered nothing yet, so the filter is applied
    // again once the keywords are there.
    connect(
        engine.indexModel(), &QHelpIndexModel::indexCreated, this, [this] { index_->filterIndices(keyword_->text()); });

    auto* searchPage = new QWidget;
    searchLayout_ = new QVBoxLayout(searchPage);
    searchLayout_->setContentsMargins(4, 4, 4, 4);

    tabs_ = new QTabWidget;
    // Each tab sits at the number of its View, which lets bringUp() and currentView() cast between
    // the two. Keep the insertions in the order of the enum: a position past the end would only
    // append.
    tabs_->insertTab(int(View::Contents), contents_, QStringLiteral("Contents"));
    tabs_->insertTab(int(View::Index), indexPage, QStringLiteral("Index"));
    tabs_->insertTab(int(View::Search), searchPage, QStringLiteral("Search"));
    // Fires for a click on the tab and for setCurrentIndex() in bringUp() alike, so showSearch()
    // needs no step of its own to fill the page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == int(View::Search))
            createSearchView();
    });

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Width gained by resizing goes to the browser, item 1. The starting sizes add up to the
    // window's width: 280 + 680 = 960.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 280, 680 });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    // Covers Back, Forward and links inside a page as well as showPage(). Setting the current item
    // from code emits neither clicked nor linkActivated, so this does not loop back into
    // showPage().
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);
}

void HelpWindow::showContents()
{
    bringUp(View::Contents);
}

void HelpWindow::showIndex(const QString& keyword)
{
    keyword_->setText(keyword);
    // setText() emits textChanged only when the text differs; this call filters also when the box
    // already held `keyword`.
    index_->filterIndices(keyword);
    bringUp(View::Index);
    // After bringUp(), as changing the tab can move the focus elsewhere.
    keyword_->setFocus();
}

void HelpWindow::showSearch()
{
    bringUp(View::Search);
}

void HelpWindow::showPage(const QUrl& page)
{
    // An invalid URL, such as the empty one topicPage() returns for an unknown topic, leaves the
    // current page in place.
    if (page.isValid())
        browser_->setSource(page);
}

HelpWindow::View HelpWindow::currentView() const
{
    return View(tabs_->currentIndex());
}

void HelpWindow::bringUp(View view)
{
    tabs_->setCurrentIndex(int(view));
    if (view == View::Contents)
        contents_->expandToDepth(0);
    // Before show(), so the window does not come up with an empty page.
    showHomeIfBlank();
    show();
    raise();
    activateWindow();
}

void HelpWindow::showHomeIfBlank()
{
    if (browser_->source().isEmpty())
        showPage(HelpService::homePage());
}

void HelpWindow::selectInContents(const QUrl& page)
{
    const QModelIndex item = contents_->indexOf(page);
    // A page that the contents do not list leaves the earlier selection as it is.
    if (item.isValid())
        contents_->setCurrentIndex(item);
}

void HelpWindow::createSearchView()
{
    // The layout's own items mark the view as made. The failure label below counts too, so a
    // window asks for the engine once.
    if (searchLayout_->count() > 0)
        return;
    QHelpSearchEngine* search = help_.searchEngine();
    if (!search) {
        searchLayout_->addWidget(
            new QLabel(QStringLiteral("The search index cannot be built: no folder for it can be made.")));
        return;
    }
    QHelpSearchQueryWidget* query = search->queryWidget();
    QHelpSearchResultWidget* results = search->resultWidget();
    auto* status = new QLabel(QStringLiteral("Building the search index ..."));
    searchLayout_->addWidget(query);
    searchLayout_->addWidget(status);
    searchLayout_->addWidget(results, 1);

    // Captured by value, since the lambda may run long after this function has returned.
    auto indexReady = [query, status] {
        query->setEnabled(true);
        status->hide();
    };
    query->setEnabled(false);
    // If the index was finished before this view was made, its signal has already gone by, so the
    // flag has to be asked first.
    if (help_.searchIndexReady())
        indexReady();
    else
        connect(&help_, &HelpService::searchIndexBuilt, this, indexReady);
    // With `search` as the context object the connection ends with the engine, so the captured
    // pointer is not used after it.
    connect(query, &QHelpSearchQueryWidget::search, search, [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);
}
