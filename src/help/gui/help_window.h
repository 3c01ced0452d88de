#pragma once

#include <QUrl>
#include <QWidget>

class HelpBrowser;
class HelpService;
class QHelpContentWidget;
class QHelpIndexWidget;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

// The help window: the user guide with its contents, its keyword index and its
// full-text search on the left, the page on the right. Modeless; it stays open
// beside the main window and does not keep the program running on its own.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // The views, numbered as their tabs.
    enum class View { Contents, Index, Search };

    explicit HelpWindow(HelpService& help, QWidget* parent = nullptr);

    // Each shows and raises the window on one view; a page is shown if none is yet.
    void showContents();
    // The index, scrolled to the first keyword that starts with `keyword`.
    void showIndex(const QString& keyword = QString());
    void showSearch();
    void showPage(const QUrl& page);

    View currentView() const;
    HelpBrowser* browser() const { return browser_; }
    QLineEdit* indexKeywordBox() const { return keyword_; }

private:
    void bringUp(View view);
    void showHomeIfBlank();
    // The search widgets are made when the Search tab is first shown, so the
    // search index is built only for a user who searches.
    void createSearchView();
    void selectInContents(const QUrl& page);

    HelpService& help_;
    QTabWidget* tabs_ = nullptr;
    QHelpContentWidget* contents_ = nullptr;
    QHelpIndexWidget* index_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QVBoxLayout* searchLayout_ = nullptr; // empty until the Search tab is first shown
    HelpBrowser* browser_ = nullptr;
};
