#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Dialogs;
class HelpService;
class HelpWindow;
class QPoint;
class QWidget;

// Receives every help request of the program and answers it from the help
// bundle: the help window on its contents, on its index or on a topic, and the
// popup text of a help-context number. The bundle is the help file named by
// setHelpFile(), looked for beside the executable or, for an installed
// program, in share/kestra/, and opened at the first request; when it is
// missing the request ends in a "Kestra ERROR" box that names the path looked
// for.
class HelpRouter : public QObject {
    Q_OBJECT

public:
    HelpRouter(Dialogs& dialogs, QObject* parent = nullptr);
    ~HelpRouter() override;

    void setHelpFile(const QString& name) { helpFile_ = name; }
    const QString& helpFile() const { return helpFile_; }
    // The help file beside the executable or in the installed share/kestra/.
    QString collectionPath() const;

    void showContents();
    void showIndex(const QString& keyword = QString());
    // The page of topic `topic` in the help window.
    void showTopic(int topic);
    // The popup text of `topic` at `position` (screen coordinates), placed
    // next to `control`; nothing when the topic has no text.
    void showPopup(int topic, const QPoint& position, QWidget* control);

    // The help window once a request has opened it, for the tests.
    HelpWindow* helpWindow() const { return window_.get(); }

private:
    // The open bundle, or null after the error box.
    HelpService* service();
    HelpWindow* window();

    Dialogs& dialogs_;
    QString helpFile_;
    std::unique_ptr<HelpService> service_;
    // Declared after the service, so it goes first: its widgets use the
    // service's engine.
    std::unique_ptr<HelpWindow> window_;
};
