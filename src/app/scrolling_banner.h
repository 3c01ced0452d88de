#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

// The welcome page's banner: its lines scroll from the bottom of the box to the
// top in an endless loop, one step every 100 ms, 200 steps a pass.
class ScrollingBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStepsPerPass = 200;
    static constexpr int kStepMs = 100;

    ScrollingBanner(const QStringList& lines, QWidget* parent);

    // Starts from the first step (also when already running); stop freezes it.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    int step() const { return step_; }

    // 385 x 281 at 96 dots per inch; at least as wide as the longest line
    // with its shadow, and three lines high (the lines scroll through).
    QSize sizeHint() const override { return { 385, 281 }; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();
    static constexpr int kShadowDepth = 3; // pixels of the extruded lettering

    QStringList lines_;
    QTimer timer_;
    int step_ = 0;
};
