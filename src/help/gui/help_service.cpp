/*
 * Opens a Qt Help collection in the constructor and answers lookups against it: page URLs, popup
 * texts by number, pages by identifier. The first step that fails leaves its message in error_ and
 * ends construction, so an empty error_ is what marks the bundle as open. Full-text search runs on
 * a second, writable copy made by searchEngine().
 */
#include "help/gui/help_service.h"

#include "help/gui/popup_texts.h"

#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QTemporaryDir>

namespace {

const QString kNamespace = QStringLiteral("org.kestra.userguide");
const QString kFolder = QStringLiteral("doc");

} // namespace

HelpService::HelpService(const QString& collectionFile, QObject* parent)
    : QObject(parent)
    , collectionFile_(collectionFile)
{
    if (!QFileInfo(collectionFile).isFile()) {
        error_
            = QStringLiteral("The help file %1 cannot be found.\nReinstall Kestra to restore it.").arg(collectionFile);
        return;
    }
    engine_ = std::make_unique<QHelpEngine>(collectionFile);
    engine_->setReadOnly(true);
    if (!engine_->setupData()) {
        error_ = QStringLiteral("The help file %1 cannot be opened:\n%2").arg(collectionFile, engine_->error());
        return;
    }
    // The popup texts travel with the pages: reading them proves that the pages
    // the collection names are there too.
    const QByteArray popups = engine_->fileData(fileUrl(QStringLiteral("CSHelp.txt")));
    if (popups.isEmpty()) {
        error_ = QStringLiteral("The help file %1 is incomplete: the help pages it names cannot be read.")
                     .arg(collectionFile);
        return;
    }
    popupTexts_ = parsePopupTexts(QString::fromUtf8(popups));
}

HelpService::~HelpService()
{
    // Before the working copy that it indexes.
    delete search_;
}

QUrl HelpService::homePage()
{
    return fileUrl(QStringLiteral("index.html"));
}

QUrl HelpService::fileUrl(const QString& name)
{
    return QUrl(QStringLiteral("qthelp://%1/%2/%3").arg(kNamespace, kFolder, name));
}

QString HelpService::popupText(int topic) const
{
    return popupTexts_.value(topic);
}

QUrl HelpService::topicPage(int topic) const
{
    // Null only when the collection file was not found; after a later failure the engine still
    // exists and is asked.
    if (!engine_)
        return {};
    const QList<QHelpLink> links = engine_->documentsForIdentifier(QStringLiteral("kestra.topic.%1").arg(topic));
    return links.isEmpty() ? QUrl() : links.first().url;
}

QHelpSearchEngine* HelpService::searchEngine()
{
    // Tests the collection rather than search_, which turns null when the engine is deleted: a
    // second one is then not built.
    if (searchCollection_ || !engine_)
        return search_;
    auto folder = std::make_unique<QTemporaryDir>();
    const QString copy = folder->filePath(QFileInfo(collectionFile_).fileName());
    // A failure here has set no member yet, so the next call tries again.
    if (!folder->isValid() || !engine_->copyCollectionFile(copy))
        return nullptr;
    searchFolder_ = std::move(folder);
    searchCollection_ = std::make_unique<QHelpEngineCore>(copy);
    search_ = new QHelpSearchEngine(searchCollection_.get());
    // Connected before setupData(), so the end of the indexing cannot be missed. The flag is set
    // before the signal, so slots already see the index as ready.
    connect(search_, &QHelpSearchEngine::indexingFinished, this, [this] {
        searchIndexReady_ = true;
        emit searchIndexBuilt();
    });
    // Setting the copy up schedules the indexing of its pages.
    searchCollection_->setupData();
    return search_;
}
