#pragma once

#include "analysis/results_columns.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

struct AnalysisWorkspace;

// The results of a workspace as a table model: one row per averaging time,
// the columns of resultsColumnHeaders, each cell written by resultsCell in
// the page's precision when the view asks for it. The model holds no copy of
// the numbers, only the row count and the headers of its last refresh: a
// table of 185,662 rows costs no more than one of ten.
class ResultsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The model reads `ws`, which must outlive it. It starts with the
    // columns of `ws` and no rows.
    explicit ResultsTableModel(const AnalysisWorkspace& ws, QObject* parent = nullptr);

    // Takes the workspace as it is now: the results of the last Process, no
    // rows before one or after a new load or PreProcess.
    void refresh();
    // No rows, until the next refresh: while a command runs it may rewrite
    // the results the cells would read.
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The headers and the optional columns of the results of ws_ now.
    void takeColumns();
    const AnalysisWorkspace& ws_;
    int rows_ = 0;
    QStringList headers_;
    std::vector<OptionalResultsColumn> optional_;
};
