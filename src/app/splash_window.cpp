#include "app/splash_window.h"

#include "common/app_texts.h"
#include "common/gui/program_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(381, 397);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Light));
    drawSigmaTauPicture(p, QRect(20, 20, 349, 301));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    font.setBold(true);
    p.setFont(font);
    const QRect label(48, 320, 284, 64);
    const QString name = QString::fromLatin1(AppTexts::kMainCaption);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(label.translated(2, 2), Qt::AlignCenter, name);
    p.setPen(QColor(192, 192, 192));
    p.drawText(label, Qt::AlignCenter, name);
}
