#include "app/main_actions.h"

#include "common/gui/command_host.h"
#include "common/gui/help_context.h"
#include "common/gui/legible_icon.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <utility>

namespace {

struct ActionText {
    const char* objectName; // the name a test or the help finds it by
    const char* caption;
    const char* hint; // nullptr: none
    const char* themeIcon;
    QStyle::StandardPixmap fallbackIcon;
};

} // namespace

MainActions createMainActions(QMainWindow& window)
{
    auto make = [&window](const ActionText& t) {
        // Theme and style icons are drawn for light toolbars; some are black
        // glyphs that a dark palette would swallow.
        const QIcon icon = t.themeIcon ? legibleIcon(QIcon::fromTheme(
                               QString::fromLatin1(t.themeIcon), window.style()->standardIcon(t.fallbackIcon)))
                                       : QIcon();
        auto* a = new QAction(icon, QString::fromUtf8(t.caption), &window);
        a->setObjectName(QString::fromLatin1(t.objectName));
        // Hints are tooltips only: a status tip would cover both status
        // panels while the pointer rests on the command.
        if (t.hint)
            a->setToolTip(QString::fromUtf8(t.hint));
        return a;
    };
    MainActions a;
    a.loadData = make(
        { "LoadData1", "&Load Data ...", "Read an ascci data file", "document-open", QStyle::SP_DialogOpenButton });
    a.loadData->setWhatsThis(QStringLiteral("Read an ascci data file"));
    setHelpContext(a.loadData, 1000);
    a.loadReport = make({ "LoadReport1", "Load &Report ...", "Read a saved report", "document-open-recent",
        QStyle::SP_FileDialogContentsView });
    setHelpContext(a.loadReport, 1001);
    a.saveResults = make({ "SaveResults1", "&Save Results ...", "Save a complete Report", "document-save",
        QStyle::SP_DialogSaveButton });
    a.generateReport = make({ "Printreport1", "&Generate Report ", "Generate & preview a Report", "x-office-document",
        QStyle::SP_FileDialogDetailedView });
    a.printPlot
        = make({ "PrintSetup1", "Print Plo&t ...", "Print current Plot", "document-print", QStyle::SP_ComputerIcon });
    a.exit = make({ "Exit1", "E&xit", nullptr, "application-exit", QStyle::SP_DialogCloseButton });
    a.copyAsMetafile = make({ "CopyAs1", "&Copy As MetaFile", "Copy Plot", "edit-copy", QStyle::SP_FileLinkIcon });
    a.copyAsBitmap = make({ "CopyAsBitMap1", "Copy As &BitMap", nullptr, "image-x-generic", QStyle::SP_FileIcon });
    a.plotOptions = make(
        { "PlotOptions1", "&Plot Options", "Edit Plot Options", "document-properties", QStyle::SP_FileDialogInfoView });
    a.plotPreview = make(
        { "PlotPreview1", "Plot Pre&view", "Preview Plot", "document-print-preview", QStyle::SP_FileDialogListView });
    a.helpContents = make({ "HelpIndex1", "Contents ...", "Help", "help-contents", QStyle::SP_DialogHelpButton });
    a.searchKeywords
        = make({ "dxBarButton1", "Search keywords", "Search keywords", "edit-find", QStyle::SP_FileDialogStart });
    a.fullTextSearch = make({ "dxBarButton3", "Full text search", "Full text search", nullptr, QStyle::SP_CustomBase });
    a.whatsThis = make(
        { "dxBarButton2", "What's this?", "What's this?", "help-whatsthis", QStyle::SP_TitleBarContextHelpButton });
    a.about = make({ "About1", "About ...", nullptr, "help-about", QStyle::SP_MessageBoxInformation });
    // The desktop's usual keys for the commands that have them; F1 stays the
    // popup help of the focused control.
    a.loadData->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    a.saveResults->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    a.printPlot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    a.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    a.recentFiles = new QMenu(QStringLiteral("Recent &Files"), &window);
    a.recentFiles->setObjectName(QStringLiteral("RecentFiles"));
    a.resetSettings = make({ "ResetSettings", "&Reset settings", "Forget the folders, files, window and plot settings",
        nullptr, QStyle::SP_CustomBase });

    a.largestSeries = make({ "LargestSeries", "Largest &Series ...",
        "The longest series a load makes: longer ones are refused", nullptr, QStyle::SP_CustomBase });

    a.keepForComparison = make({ "KeepForComparison", "&Keep for comparison",
        "Keep the ADEV curve on the plot to compare other runs with it", nullptr, QStyle::SP_CustomBase });
    a.clearComparisons = make({ "ClearComparisons", "&Clear comparisons", "Take the kept curves off the plot", nullptr,
        QStyle::SP_CustomBase });
    a.exportResults = make({ "ExportResults", "&Export Results ...", "Write the results table to a CSV or TSV file",
        "document-export", QStyle::SP_DialogSaveButton });
    a.savePlotAs = make({ "SavePlotAs", "Save Plot &As ...", "Save the plot to a PNG, SVG or PDF file",
        "document-save-as", QStyle::SP_DialogSaveButton });
    const std::pair<const char*, CommandHost::Page> pages[] = { { "&Welcome", CommandHost::WelcomePage },
        { "&Data", CommandHost::DataPage }, { "S&pectrum", CommandHost::SpectrumPage },
        { "&Sigma-Tau", CommandHost::SigmaTauPage }, { "&Results", CommandHost::ResultsPage } };
    for (std::size_t i = 0; i < a.viewPages.size(); ++i) {
        QAction* page = new QAction(QString::fromLatin1(pages[i].first), &window);
        page->setObjectName(QStringLiteral("ViewPage%1").arg(i + 1));
        page->setData(static_cast<int>(pages[i].second));
        page->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i))));
        a.viewPages[i] = page;
    }
    return a;
}

void addMenusAndToolBar(QMainWindow& window, const MainActions& a)
{
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ a.loadData, a.loadReport });
    file->addMenu(a.recentFiles);
    file->addSeparator();
    file->addActions({ a.generateReport, a.saveResults });
    file->addSeparator();
    file->addAction(a.exportResults);
    file->addSeparator();
    file->addAction(a.printPlot);
    file->addSeparator();
    file->addAction(a.exit);

    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({ a.copyAsMetafile, a.copyAsBitmap, a.plotOptions, a.plotPreview });
    edit->addAction(a.savePlotAs);
    edit->addSeparator();
    edit->addAction(a.largestSeries);
    edit->addAction(a.resetSettings);

    QMenu* view = window.menuBar()->addMenu(QStringLiteral("&View"));
    for (QAction* page : a.viewPages)
        view->addAction(page);

    QMenu* process = window.menuBar()->addMenu(QStringLiteral("&Process"));
    process->addActions({ a.keepForComparison, a.clearComparisons });

    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addActions({ a.helpContents, a.searchKeywords, a.fullTextSearch });
    help->addSeparator();
    help->addAction(a.whatsThis);
    help->addSeparator();
    help->addAction(a.about);

    QToolBar* toolBar = window.addToolBar(QStringLiteral("MainToolBar"));
    toolBar->setObjectName(QStringLiteral("MainToolBar"));
    toolBar->setMovable(false);
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->addActions({ a.loadData, a.loadReport, a.saveResults });
    toolBar->addSeparator();
    toolBar->addActions({ a.generateReport, a.printPlot });
    toolBar->addSeparator();
    toolBar->addActions({ a.copyAsMetafile, a.plotOptions, a.plotPreview });
    toolBar->addSeparator();
    toolBar->addActions({ a.whatsThis, a.helpContents });
}
