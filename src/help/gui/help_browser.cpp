/*
 * Feeds the text browser from the help engine and sorts its links by scheme: qthelp and relative
 * addresses load here, others go to the desktop.
 */
#include "help/gui/help_browser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace {

bool isHelpUrl(const QUrl& url)
{
    return url.scheme() == QLatin1String("qthelp");
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngineCore& engine, QWidget* parent)
    : QTextBrowser(parent)
    , engine_(engine)
{
    // Clicked links must all reach doSetSource. With external links switched on, Qt would count
    // qthelp as external and hand those pages to the desktop.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Style sheets and pictures are named relative to the page that uses them.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!isHelpUrl(url))
        return QTextBrowser::loadResource(type, name);
    const QByteArray bytes = engine_.fileData(url);
    // Pages and style sheets are decoded as UTF-8 text; pictures stay raw bytes.
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

void HelpBrowser::doSetSource(const QUrl& url, QTextDocument::ResourceType type)
{
    if (isHelpUrl(url) || url.isRelative()) {
        QTextBrowser::doSetSource(url, type);
        return;
    }
    QDesktopServices::openUrl(url);
}
