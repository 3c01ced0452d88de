#include "app/remembered_settings.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Every test starts with no settings, as a first start of the program does,
// whatever the tests before it in the same process remembered.
class ForgetSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (const std::unique_ptr<QSettings> settings = openProgramSettings())
            settings->clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Widget tests need no display; so does listing them for ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A main window's splash waits 3 s after the window is shown; the tests
    // do not wait for it, unless a run asks for the wait with its own value.
    if (!qEnvironmentVariableIsSet("KESTRA_SPLASH_MS"))
        qputenv("KESTRA_SPLASH_MS", "0");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // No test reads or writes the user's settings: each test process keeps
    // its own, from empty, in a temporary folder of its own (ctest runs
    // several processes at once).
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
    for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        for (QSettings::Scope scope : { QSettings::UserScope, QSettings::SystemScope })
            QSettings::setPath(format, scope, settingsFolder.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings);
    return RUN_ALL_TESTS();
}
