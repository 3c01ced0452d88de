// The menu bar and the toolbar of the main window: one QAction per command,
// shared by menu and toolbar, with its caption, hint and icon.

#include "app/main_window.h"
#include "common/gui/help_context.h"
#include "help/gui/help_router.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// One action's texts and icons, passed to make() as string literals. The struct only points at
// them, and make() copies them into Qt strings.
struct ActionText {
    const char* caption;
    const char* hint; // nullptr: none
    // nullptr gives an action with no icon at all, and fallbackIcon is then ignored.
    const char* themeIcon;
    // Used when the desktop's icon theme has no icon called themeIcon.
    QStyle::StandardPixmap fallbackIcon;
};

} // namespace

// Must run before createMenus(), which places these same pointers in the menus and the toolbar. As
// the handler is bound to the action and not to a menu entry or button, both places run the same
// command.
void TForm1::createActions()
{
    // The window becomes the parent of each action and deletes it, so removing an action from a
    // menu does not destroy it.
    auto make = [this](const ActionText& t) {
        const QIcon icon = t.themeIcon
            ? QIcon::fromTheme(QString::fromLatin1(t.themeIcon), style()->standardIcon(t.fallbackIcon))
            : QIcon();
        auto* a = new QAction(icon, QString::fromUtf8(t.caption), this);
        // Without a hint Qt derives the tooltip from the caption, dropping the ampersand: "E&xit"
        // shows as "Exit". The status tip stays empty.
        if (t.hint) {
            a->setToolTip(QString::fromUtf8(t.hint));
            a->setStatusTip(QString::fromUtf8(t.hint));
        }
        return a;
    };
    LoadData1 = make({ "&Load Data ...", "Read an ascci data file", "document-open", QStyle::SP_DialogOpenButton });
    LoadData1->setWhatsThis(QStringLiteral("Read an ascci data file"));
    setHelpContext(LoadData1, 1000);
    LoadReport1 = make(
        { "Load &Report ...", "Read a saved report", "document-open-recent", QStyle::SP_FileDialogContentsView });
    setHelpContext(LoadReport1, 1001);
    SaveResults1
        = make({ "&Save Results ...", "Save a complete Report", "document-save", QStyle::SP_DialogSaveButton });
    Printreport1 = make(
        { "&Generate Report ", "Generate & preview a Report", "x-office-document", QStyle::SP_FileDialogDetailedView });
    PrintSetup1 = make({ "Print Plo&t ...", "Print current Plot", "document-print", QStyle::SP_ComputerIcon });
    Exit1 = make({ "E&xit", nullptr, "application-exit", QStyle::SP_DialogCloseButton });
    CopyAs1 = make({ "&Copy As MetaFile", "Copy Plot", "edit-copy", QStyle::SP_FileLinkIcon });
    CopyAsBitMap1 = make({ "Copy As &BitMap", nullptr, "image-x-generic", QStyle::SP_FileIcon });
    PlotOptions1 = make({ "&Plot Options", "Edit Plot Options", "document-properties", QStyle::SP_FileDialogInfoView });
    PlotPreview1 = make({ "Plot Pre&view", "Preview Plot", "document-print-preview", QStyle::SP_FileDialogListView });
    HelpIndex1 = make({ "Contents ...", "Help", "help-contents", QStyle::SP_DialogHelpButton });
    dxBarButton1 = make({ "Search keywords", "Search keywords", "edit-find", QStyle::SP_FileDialogStart });
    // With a null theme name the standard icon is never looked up, so SP_CustomBase only fills the
    // field.
    dxBarButton3 = make({ "Full text search", "Full text search", nullptr, QStyle::SP_CustomBase });
    dxBarButton2 = make({ "What's this?", "What's this?", "help-whatsthis", QStyle::SP_TitleBarContextHelpButton });
    About1 = make({ "About ...", nullptr, "help-about", QStyle::SP_MessageBoxInformation });

    // LoadData1Click takes an argument, so a lambda supplies false and hands the call to
    // runCommand() itself. The checked flag that triggered() carries is dropped.
    connect(LoadData1, &QAction::triggered, this, [this] { runCommand([this] { LoadData1Click(false); }); });
    bindCommand(LoadReport1, &QAction::triggered, &TForm1::LoadReport1Click);
    bindCommand(SaveResults1, &QAction::triggered, &TForm1::SaveResults1Click);
    bindCommand(Printreport1, &QAction::triggered, &TForm1::Printreport1Click);
    bindCommand(PrintSetup1, &QAction::triggered, &TForm1::PrintSetup1Click);
    bindCommand(CopyAs1, &QAction::triggered, &TForm1::CopyAs1Click);
    bindCommand(CopyAsBitMap1, &QAction::triggered, &TForm1::CopyAsBitMap1Click);
    bindCommand(PlotOptions1, &QAction::triggered, &TForm1::PlotOptions1Click);
    bindCommand(PlotPreview1, &QAction::triggered, &TForm1::PlotPreview1Click);
    bindCommand(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    bindCommand(About1, &QAction::triggered, &TForm1::About1Click);

    // dialogs_ is dereferenced here, so it must be set before the actions are created.
    HelpRouter1 = new HelpRouter(*dialogs_, this);
    bindCommand(HelpIndex1, &QAction::triggered, &TForm1::HelpIndex1Click);
    bindCommand(dxBarButton1, &QAction::triggered, &TForm1::dxBarButton1Click);
    bindCommand(dxBarButton3, &QAction::triggered, &TForm1::dxBarButton3Click);
}

// Places the actions made by createActions() without copying them, so disabling or renaming an
// action shows in its menu and on the toolbar at once.
void TForm1::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ LoadData1, LoadReport1 });
    file->addSeparator();
    file->addActions({ Printreport1, SaveResults1 });
    file->addSeparator();
    file->addAction(PrintSetup1);
    file->addSeparator();
    file->addAction(Exit1);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({ CopyAs1, CopyAsBitMap1, PlotOptions1, PlotPreview1 });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addActions({ HelpIndex1, dxBarButton1, dxBarButton3 });
    help->addSeparator();
    help->addAction(dxBarButton2);
    help->addSeparator();
    help->addAction(About1);

    // The toolbar holds ten of the fifteen actions. Exit1, CopyAsBitMap1, dxBarButton1,
    // dxBarButton3 and About1 are offered in the menus alone.
    MainToolBar = addToolBar(QStringLiteral("MainToolBar"));
    // QMainWindow's saveState() and restoreState() recognise a toolbar by its object name, so
    // changing it would lose a stored placement.
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    MainToolBar->setMovable(false);
    // The main window's context menu lists this action to hide or show the toolbar. Disabling it
    // keeps the user from hiding the bar, just as setMovable(false) keeps it in place.
    MainToolBar->toggleViewAction()->setEnabled(false);
    // Captions are not drawn beside the icons, so on the toolbar the tooltip is what tells the
    // user the command. An action added here needs an icon.
    MainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MainToolBar->addActions({ LoadData1, LoadReport1, SaveResults1 });
    MainToolBar->addSeparator();
    MainToolBar->addActions({ Printreport1, PrintSetup1 });
    MainToolBar->addSeparator();
    MainToolBar->addActions({ CopyAs1, PlotOptions1, PlotPreview1 });
    MainToolBar->addSeparator();
    MainToolBar->addActions({ dxBarButton2, HelpIndex1 });
}
