#pragma once

class QAction;
class QMainWindow;
class QMenu;

// The main window's commands as actions, shared by the menu bar and the
// toolbar, each with its caption, hint, icon and help-context number. The
// actions belong to the window they are made for.
struct MainActions {
    QAction* loadData = nullptr;
    QAction* loadReport = nullptr;
    QAction* saveResults = nullptr;
    QAction* generateReport = nullptr;
    QAction* printPlot = nullptr;
    QAction* exit = nullptr;
    QAction* copyAsMetafile = nullptr;
    QAction* copyAsBitmap = nullptr;
    QAction* plotOptions = nullptr;
    QAction* plotPreview = nullptr;
    QAction* helpContents = nullptr;
    QAction* searchKeywords = nullptr;
    QAction* fullTextSearch = nullptr;
    QAction* whatsThis = nullptr;
    QAction* about = nullptr;

    // What the window remembers between sessions: File > Recent Files, which
    // the window fills, and Edit > Reset settings.
    QMenu* recentFiles = nullptr;
    QAction* resetSettings = nullptr;

    // The Process menu: ADEV curves kept on the sigma-tau chart to compare runs.
    QAction* keepForComparison = nullptr;
    QAction* clearComparisons = nullptr;
};

// Makes the actions for `window`.
MainActions createMainActions(QMainWindow& window);
// The File, Edit, Process and Help menus and the toolbar "MainToolBar" of `window`.
void addMenusAndToolBar(QMainWindow& window, const MainActions& actions);
