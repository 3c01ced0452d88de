#pragma once

#include <QColor>
#include <QWidget>

// A small filled ellipse that shows a curve's colour; pressing it with any mouse
// button asks for a new one (the window opens the colour dialog).
class ColourSwatch : public QWidget {
    Q_OBJECT

public:
    ColourSwatch(const QColor& colour, QWidget* parent);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor colour_;
};
