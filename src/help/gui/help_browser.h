#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

// Shows the pages of the help bundle: qthelp:// pages, their style sheet and
// pictures come from the help engine; links to the web open in the desktop's
// browser.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    HelpBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore& engine_;
};
