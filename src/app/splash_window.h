#pragma once

#include <QWidget>

// The start-up window: borderless, on top, centred, the program's name with a
// raised shadow under a picture of a sigma-tau curve.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    SplashWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
};
