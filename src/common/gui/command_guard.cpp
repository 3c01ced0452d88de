#include "common/gui/command_guard.h"

#include "common/numerical_fault.h"

QString errorBoxText(const std::exception& error)
{
    QString text = QString::fromUtf8(error.what());
    if (dynamic_cast<const NumericalFault*>(&error))
        text.prepend(QStringLiteral("Internal Error "));
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}
