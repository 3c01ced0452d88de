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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QStringList lines_;
    QTimer timer_;
    int step_ = 0;
};
