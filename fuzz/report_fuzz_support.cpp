#include "report_fuzz_support.h"

#include <QGuiApplication>

#include <cstdlib>

void check(bool promise)
{
    if (!promise)
        std::abort();
}

// Fontconfig keeps what it finds for every font family a report names in
// caches that live until the process ends; LeakSanitizer would count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
