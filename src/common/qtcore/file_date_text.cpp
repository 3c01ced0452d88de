#include "common/qtcore/file_date_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

QString fileDateText(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    const QLocale locale = QLocale::system();
    QString text = locale.toString(modified.date(), QLocale::ShortFormat);
    if (modified.time() != QTime(0, 0)) {
        const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
        text += QLatin1Char(' ') + locale.toString(modified.time(), timeFormat);
    }
    return text;
}
