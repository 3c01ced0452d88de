#pragma once

#include "chart/gui/analysis_charts.h"

#include <QFrame>

#include <cstddef>
#include <string_view>
#include <vector>

class ColourSwatch;
class QCheckBox;
struct StatisticDescriptor;

// The optional statistics of the registry in one list, a row each in table
// order (the list scrolls within itself beyond kVisibleRows rows): a box "compute" named by the statistic's column
// (Process computes it too), a box "show" (its curve is drawn where the results hold it, shown or hidden without
// computing again) and its colour swatch.
class StatisticChooser : public QFrame {
    Q_OBJECT

public:
    explicit StatisticChooser(QWidget* parent = nullptr);

    struct Row {
        const StatisticDescriptor* statistic;
        QCheckBox* compute; // object name <Key>_Chkbx ("Totdev_Chkbx")
        QCheckBox* show; // object name <Key>_Show_Chkbx
        ColourSwatch* swatch;
    };
    const std::vector<Row>& rows() const { return rows_; }
    // The row of `key`; nullptr for a key that is no optional statistic.
    const Row* row(std::string_view key) const;

    // The keys of the statistics ticked to compute, in table order.
    std::vector<std::string> computed() const;
    // The show boxes and swatches into `style.optional`.
    void styleCurves(SigmaTauStyle& style) const;

    // The height of one row in pixels, and of the whole list.
    static constexpr int kRowHeight = 19;
    // The rows the list shows at once; more scroll within it, so that the
    // control column keeps its height however many statistics there are.
    static constexpr std::size_t kVisibleRows = 1;
    static int listHeight();

private:
    std::vector<Row> rows_;
};
