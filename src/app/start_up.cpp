#include "app/start_up.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "common/app_texts.h"
#include "common/gui/command_guard.h"
#include "common/version.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kUsage = "usage: kestra [FILE]\n"
                               "Starts Kestra, the frequency-stability analysis of oscillators and clocks.\n"
                               "FILE, when given, is opened once the window is up: a report file (.frp) in the\n"
                               "report preview, any other file by Load Data (the Load Data File dialog opens on it).\n"
                               "\n"
                               "  --help, -h   print this text\n"
                               "  --version    print the version of kestra\n"
                               "\n"
                               "The window needs a display; kestra-cli runs the same analysis without one\n"
                               "(kestra-cli --help).\n";

} // namespace

int runKestra(int argc, char** argv)
{
    // Under a file-size limit a write past it fails with EFBIG ("File too
    // large"), reported as a full disk is, instead of the signal ending the
    // program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before any window or display is needed.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("kestra " KESTRA_VERSION "\n", stdout);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QApplication app(argc, argv);
    // Qt sets the C locale from the environment; numbers in logs and reports must
    // keep "." as decimal point on every desktop.
    std::setlocale(LC_NUMERIC, "C");

    QPointer<SplashWindow> splash = new SplashWindow;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QString::fromLatin1(AppTexts::kApplicationTitle));
    // The window is laid out in pixels for an 11-pixel sans serif with Arial's
    // metrics; Liberation Sans has them, so every caption fits its control.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    int exitCode = 0;
    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>();
        window->setSplash(splash);
        if (argc > 1)
            window->setStartUpFile(QString::fromLocal8Bit(argv[1]));
        window->show();
        exitCode = QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString::fromLatin1(AppTexts::kApplicationTitle), errorBoxText(error));
    }
    window.reset();
    delete splash; // null once FormShow has taken it down
    return exitCode;
}
