#pragma once

#include <QTimer>
#include <QWidget>

// A running analog clock of the local time: hour marks, hour and minute hands
// in the palette's text colour on its text-field colour, a red second hand.
class AnalogClock : public QWidget {
    Q_OBJECT

public:
    explicit AnalogClock(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
};
