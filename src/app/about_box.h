#pragma once

#include <QDialog>

class QLabel;

// "About Kestra 5.0": the program's name and notice, and the machine's memory,
// read anew each time the box is shown.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent);

    QLabel* PhysMem = nullptr;
    QLabel* FreeRes = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
