/*
 * Answers help requests through two objects created on demand: service() opens the bundle, and
 * window() builds on it. Each request passes through service() first, so a changed help file takes
 * effect at the next one.
 */
#include "help/gui/help_router.h"

#include "common/app_texts.h"
#include "common/gui/dialogs.h"
#include "common/message_titles.h"
#include "help/gui/help_location.h"
#include "help/gui/help_service.h"
#include "help/gui/help_window.h"

#include <QCoreApplication>
#include <QWhatsThis>

HelpRouter::HelpRouter(Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , dialogs_(dialogs)
    , helpFile_(QString::fromLatin1(AppTexts::kHelpFileName))
{
}

// Defined here, where HelpService and HelpWindow are complete types, as their unique_ptr members
// need for deletion.
HelpRouter::~HelpRouter() = default;

QString HelpRouter::collectionPath() const
{
    return helpCollectionPath(QCoreApplication::applicationDirPath(), helpFile_);
}

HelpService* HelpRouter::service()
{
    const QString path = collectionPath();
    if (service_ && service_->collectionFile() == path)
        return service_.get();
    // The window uses the old service's engine and must go before that service is replaced.
    window_.reset();
    service_ = std::make_unique<HelpService>(path);
    if (!service_->isOpen()) {
        const QString error = service_->error();
        // Dropping the failed service makes the next request try again, so a bundle that turns up
        // later is found without a restart.
        service_.reset();
        dialogs_.message(QString::fromLatin1(kErrorTitle), error);
        return nullptr;
    }
    return service_.get();
}

HelpWindow* HelpRouter::window()
{
    HelpService* help = service();
    if (!help)
        return nullptr;
    if (!window_)
        window_ = std::make_unique<HelpWindow>(*help);
    return window_.get();
}

void HelpRouter::showContents()
{
    if (HelpWindow* w = window())
        w->showContents();
}

void HelpRouter::showIndex(const QString& keyword)
{
    if (HelpWindow* w = window())
        w->showIndex(keyword);
}

void HelpRouter::showTopic(int topic)
{
    HelpWindow* w = window();
    // A window implies an open service, so service_ can be used below without a check.
    if (!w)
        return;
    // The page first, so that the contents view does not load the home page
    // before it.
    w->showPage(service_->topicPage(topic));
    w->showContents();
}

void HelpRouter::showPopup(int topic, const QPoint& position, QWidget* control)
{
    // Needs only the bundle, so a popup does not create the help window.
    HelpService* help = service();
    if (!help)
        return;
    const QString text = help->popupText(topic);
    if (!text.isEmpty())
        QWhatsThis::showText(position, text, control);
}
