#pragma once

#include <QDialog>

class KestraChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QCPAxis;

// "Kestra 5.2 : Plot Edit": the titles of a chart, its two axes (title and
// range), its legend (shown or not, and on which side of the axes) and the
// titles of its series. Series cannot be added,
// removed or changed otherwise. The changes apply to the chart when the dialog
// is accepted.
class PlotEditDialog : public QDialog {
    Q_OBJECT

public:
    PlotEditDialog(KestraChart* chart, QWidget* parent);

    struct AxisFields {
        QLineEdit* title;
        QLineEdit* minimum;
        QLineEdit* maximum;
    };

    QLineEdit* titleEdit = nullptr;
    QLineEdit* subtitleEdit = nullptr;
    QLineEdit* footerEdit = nullptr;
    AxisFields bottomAxis {};
    AxisFields leftAxis {};
    QCheckBox* legendVisible = nullptr;
    QComboBox* legendSide = nullptr; // "Right", "Left", "Top", "Bottom"
    QTableWidget* seriesTitles = nullptr; // one row per series, in the chart's order
    QLabel* problem = nullptr; // why OK was refused

    void accept() override;

private:
    QWidget* createTitlesPage();
    QWidget* createAxesPage();
    QWidget* createLegendPage();
    QWidget* createSeriesPage();
    AxisFields axisFields(QCPAxis* axis);
    // The range typed for `axis`, or an explanation of why it cannot be used.
    bool readRange(const AxisFields& fields, const QCPAxis* axis, double& lower, double& upper, QString& why) const;

    KestraChart* chart_;
};
