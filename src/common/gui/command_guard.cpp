#include "common/gui/command_guard.h"

#include "common/app_texts.h"
#include "common/gui/dialogs.h"
#include "common/numerical_fault.h"

#include <QApplication>

#include <new>
#include <stdexcept>

QString errorBoxText(const std::exception& error)
{
    // std::bad_alloc's own text names the type, not the trouble.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("Internal Error out of memory.");
    QString text = QString::fromUtf8(error.what());
    if (dynamic_cast<const NumericalFault*>(&error))
        text.prepend(QStringLiteral("Internal Error "));
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

void showApplicationError(Dialogs& dialogs, const QString& text)
{
    dialogs.errorBox(
        QString::fromLatin1(AppTexts::kApplicationTitle), errorBoxText(std::runtime_error(text.toStdString())));
}

bool CommandGuard::run(const std::function<void()>& command)
{
    if (running_) {
        QApplication::beep();
        return false;
    }
    running_ = true;
    try {
        command();
    } catch (const std::exception& error) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        dialogs_.errorBox(QString::fromLatin1(AppTexts::kApplicationTitle), errorBoxText(error));
    }
    running_ = false;
    return true;
}
