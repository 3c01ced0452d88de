/*
 * Lets the caller's check decide first, then takes the first "*.word" of the filter. "All files
 * (*)" holds none, so the path stays as typed.
 */
#include "common/gui/typed_path.h"

#include <QRegularExpression>

QString typedPath(const SaveChoice& choice, const std::function<bool(const QString& path)>& hasKnownType)
{
    if (hasKnownType(choice.path))
        return choice.path;
    static const QRegularExpression firstType(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = firstType.match(choice.filter);
    return match.hasMatch() ? choice.path + QLatin1Char('.') + match.captured(1) : choice.path;
}
