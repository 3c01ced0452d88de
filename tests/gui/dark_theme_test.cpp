// Under a dark desktop palette the toolbar's icons and the welcome page's clock
// stay visible.

#include "app/analog_clock.h"
#include "app/main_window.h"
#include "window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A lightness difference, on QColor's 0–255 scale, that the eye sees at once.
constexpr int kVisibleDifference = 80;

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(45, 45, 48));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}

// The pixels of `picture` within `area` that stand out from `background`.
int pixelsStandingOut(const QImage& picture, const QRegion& area, const QColor& background)
{
    int count = 0;
    const QRect bounds = area.boundingRect();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            if (area.contains(QPoint(x, y))
                && std::abs(picture.pixelColor(x, y).lightness() - background.lightness()) >= kVisibleDifference)
                ++count;
    return count;
}

// The application runs under the dark palette while the test does, as under
// a dark desktop theme: from before the window is made.
struct DarkDesktop {
    QPalette before = QApplication::palette();
    DarkDesktop() { QApplication::setPalette(darkPalette()); }
    ~DarkDesktop() { QApplication::setPalette(before); }
};

struct DarkPalette : DarkDesktop, WindowFixture { };

} // namespace

TEST_F(DarkPalette, EveryToolbarIconStandsOutFromTheToolbar)
{
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    ASSERT_NE(toolBar, nullptr);
    const QColor background = toolBar->palette().color(toolBar->backgroundRole());
    const QSize size = toolBar->iconSize();
    int icons = 0;
    for (QAction* action : toolBar->actions()) {
        if (action->isSeparator())
            continue;
        ++icons;
        for (QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled }) {
            // The icon as the toolbar shows it: over the toolbar's own colour.
            QImage icon(size, QImage::Format_RGB32);
            icon.fill(background);
            QPainter painter(&icon);
            action->icon().paint(&painter, icon.rect(), Qt::AlignCenter, mode);
            painter.end();
            // A recognisable shape, not a speck: a tenth of the icon's area.
            EXPECT_GE(pixelsStandingOut(icon, icon.rect(), background), size.width() * size.height() / 10)
                << action->objectName().toStdString() << (mode == QIcon::Normal ? " enabled" : " disabled");
        }
    }
    EXPECT_EQ(icons, 10);
}

TEST_F(DarkPalette, ClockHandsStandOutFromItsFace)
{
    AnalogClock clock(nullptr);
    clock.resize(120, 120);
    const QImage picture = clock.grab().toImage();
    const QColor face = clock.palette().color(QPalette::Base);
    // Within 0.82 of the radius, inside the hour marks, only the hands are
    // drawn; the hour and minute hands, 4 and 3 pixels wide and 0.6 and 0.8 of
    // the radius (58 pixels) long, cover some 200 pixels however they stand; the thin red
    // second hand alone comes nowhere near that.
    const int reach = 47;
    const QRegion inner(QRect(60 - reach, 60 - reach, 2 * reach, 2 * reach), QRegion::Ellipse);
    EXPECT_GE(pixelsStandingOut(picture, inner, face), 150);
}
