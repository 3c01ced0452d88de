#pragma once

#include <array>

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
    // Edit > Largest Series: the reader's limit on the series a load makes.
    QAction* largestSeries = nullptr;

    // The Process menu: ADEV curves kept on the sigma-tau chart to compare runs.
    QAction* keepForComparison = nullptr;
    QAction* clearComparisons = nullptr;

    // Results to take away, and the View menu's pages: Welcome, Data,
    // Spectrum, Sigma-Tau and Results on Ctrl+1 … Ctrl+5, each action's data
    // the CommandHost::Page it shows.
    QAction* exportResults = nullptr;
    QAction* savePlotAs = nullptr;
    std::array<QAction*, 5> viewPages {};
};

// Makes the actions for `window`.
MainActions createMainActions(QMainWindow& window);
// The File, Edit, View, Process and Help menus and the toolbar "MainToolBar" of `window`.
void addMenusAndToolBar(QMainWindow& window, const MainActions& actions);
