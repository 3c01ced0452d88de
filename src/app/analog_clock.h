#pragma once

#include <QTimer>
#include <QWidget>

// A running analog clock of the local time: hour marks, hour and minute hands
// in the palette's text colour on its text-field colour, a red second hand.
class AnalogClock : public QWidget {
    Q_OBJECT

public:
    explicit AnalogClock(QWidget* parent);

    // 145 x 137 at 96 dots per inch; the face shrinks with the widget.
    QSize sizeHint() const override { return { 145, 137 }; }
    QSize minimumSizeHint() const override { return { 64, 64 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
};
