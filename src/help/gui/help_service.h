#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QHelpEngine;
class QHelpEngineCore;
class QHelpSearchEngine;
class QTemporaryDir;

// The program's help bundle: the Qt Help collection (kestra.qhc) and the pages
// it registers (kestra.qch), opened read-only. It gives the pages, the contents
// and the keyword index (through the engine), the popup texts of CSHelp.txt by
// help-context number, the page of a topic number, and a full-text search
// engine whose index is built on first use.
class HelpService : public QObject {
    Q_OBJECT

public:
    // Opens `collectionFile`; isOpen() tells whether that worked, error() why not.
    explicit HelpService(const QString& collectionFile, QObject* parent = nullptr);
    ~HelpService() override;

    bool isOpen() const { return error_.isEmpty(); }
    // A sentence for the user that names the file, empty when the bundle is open.
    const QString& error() const { return error_; }
    const QString& collectionFile() const { return collectionFile_; }

    QHelpEngine* engine() const { return engine_.get(); }
    // The first page of the user guide.
    static QUrl homePage();
    // The URL of a file of the bundle, such as "CSHelp.txt".
    static QUrl fileUrl(const QString& name);

    // The popup text of help-context number `topic` (rich text), or an empty
    // text when CSHelp.txt has none.
    QString popupText(int topic) const;
    // The numbers that CSHelp.txt has texts for.
    QList<int> popupTopics() const { return popupTexts_.keys(); }
    // The page of topic `topic` (the keyword whose identifier is
    // "kestra.topic.<topic>"), or an empty URL.
    QUrl topicPage(int topic) const;

    // The full-text search engine, made on the first call: the collection is
    // copied to a private working folder, where the engine builds its index
    // (the installed bundle may sit in a folder the user cannot write).
    // Null when the working copy cannot be made, and once the search window
    // that took the engine over has gone.
    QHelpSearchEngine* searchEngine();
    bool searchIndexReady() const { return searchIndexReady_; }

signals:
    void searchIndexBuilt();

private:
    QString collectionFile_;
    QString error_;
    std::unique_ptr<QHelpEngine> engine_;
    QHash<int, QString> popupTexts_;
    std::unique_ptr<QTemporaryDir> searchFolder_;
    std::unique_ptr<QHelpEngineCore> searchCollection_;
    // Once the engine has made its result widget, that widget owns it (Qt
    // Help's rule) and the pointer follows the widget's lifetime; the help
    // window that shows the widget lives as long as this service.
    QPointer<QHelpSearchEngine> search_;
    bool searchIndexReady_ = false;
};
