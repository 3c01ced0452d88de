/*
 * Turns a text file into a table of HTML texts by topic number in one pass. Lines gather into a
 * paragraph and paragraphs into a topic, which is stored only when the next ".topic" line or the
 * end of the file closes it.
 */
#include "help/gui/popup_texts.h"

#include <QStringList>

namespace {

QString richText(const QStringList& paragraphs)
{
    QString html;
    for (const QString& paragraph : paragraphs)
        html += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

} // namespace

QHash<int, QString> parsePopupTexts(const QString& file)
{
    QHash<int, QString> texts;
    bool inTopic = false;
    int topic = 0;
    QStringList paragraphs;
    QString paragraph;

    auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            paragraphs << paragraph;
        paragraph.clear();
    };
    auto endTopic = [&] {
        endParagraph();
        // A topic without text gets no entry; a repeated number replaces the earlier text.
        if (inTopic && !paragraphs.isEmpty())
            texts.insert(topic, richText(paragraphs));
        paragraphs.clear();
    };

    const QStringList lines = file.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1String(".topic"))) {
            endTopic();
            bool ok = false;
            // ".topic 12" gives 12. If no number follows, the lines up to the next ".topic" are
            // dropped.
            topic = line.mid(6).trimmed().toInt(&ok);
            inTopic = ok;
            continue;
        }
        if (!inTopic)
            continue;
        if (line.isEmpty()) {
            endParagraph();
            continue;
        }
        if (!paragraph.isEmpty())
            paragraph += QLatin1Char(' ');
        paragraph += line;
    }
    endTopic();
    return texts;
}
