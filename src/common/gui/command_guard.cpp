#include "common/gui/command_guard.h"

#include "common/app_texts.h"
#include "common/gui/dialogs.h"
#include "common/numerical_fault.h"

#include <QApplication>

#include <stdexcept>

QString errorBoxText(const std::exception& error)
{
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
