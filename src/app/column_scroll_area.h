#pragma once

#include <QScrollArea>

// The control column inside a scroll area: on a small screen, or at a large
// display scale, the lower groups stay reachable. The area is as wide as the
// column, and wider by the scroll bar only while one is needed, so the charts
// lose nothing when everything fits.
class ColumnScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit ColumnScrollArea(QWidget* column, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitWidthToColumn();
};
