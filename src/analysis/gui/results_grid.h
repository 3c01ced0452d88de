#pragma once

#include <QString>
#include <QTableView>

class QAction;
class QMimeData;
class ResultsTableModel;
struct AnalysisWorkspace;

// The notebook's Results page: one row per averaging time with the columns of
// resultsColumnHeaders, numbers as "%.6e" and τ as "%g", a missing value as a
// dash. Copy (Ctrl+C, or the right-click menu) puts the selected cells, or the
// whole table when none is selected, on the clipboard in full precision (a
// missing value an empty cell): tab-separated text with one header row over
// the columns copied, and the same table as HTML for office programs. The
// cells are read from the workspace as they are drawn (ResultsTableModel).
class ResultsGrid : public QTableView {
    Q_OBJECT

public:
    // The page shows the results of `ws`, which must outlive it.
    explicit ResultsGrid(const AnalysisWorkspace& ws, QWidget* parent = nullptr);

    // Fills the table from the workspace again: its rows are the results of
    // the last Process, none before one or after a new load or PreProcess.
    // The window calls it whenever the page comes to the front, and after a
    // command that ran while the page was in front.
    void showResults();
    // Empties the page until the next showResults: the window calls it when a
    // command starts, which may rewrite the results its cells read.
    void clearResults();

    // What Copy puts on the clipboard: the text and the HTML described above.
    QString copyText() const;
    QMimeData* copyData() const;
    void copyToClipboard();

    QAction* copyAction() const { return copyAction_; }

private:
    // Each column as wide as its header and the widest of its first and last
    // rows (the term counts are widest at the top, τ mostly at the bottom).
    void fitColumns();
    const AnalysisWorkspace& ws_;
    ResultsTableModel* model_;
    QAction* copyAction_;
};
