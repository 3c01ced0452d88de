#pragma once

#include <QString>
#include <QTableWidget>

class QAction;
class QMimeData;
struct AnalysisWorkspace;

// The notebook's Results page: one row per averaging time with the columns of
// resultsColumnHeaders, numbers as "%.6e" and τ as "%g", a missing value as a
// dash. Copy (Ctrl+C, or the right-click menu) puts the selected cells, or the
// whole table when none is selected, on the clipboard in full precision (a
// missing value an empty cell): tab-separated text with one header row over
// the columns copied, and the same table as HTML for office programs.
class ResultsGrid : public QTableWidget {
    Q_OBJECT

public:
    // The page shows the results of `ws`, which must outlive it.
    explicit ResultsGrid(const AnalysisWorkspace& ws, QWidget* parent = nullptr);

    // Fills the table from the workspace again: its rows are the results of
    // the last Process, none before one or after a new load or PreProcess.
    // The window calls it whenever the page comes to the front, and after a
    // command that ran while the page was in front.
    void showResults();

    // What Copy puts on the clipboard: the text and the HTML described above.
    QString copyText() const;
    QMimeData* copyData() const;
    void copyToClipboard();

    QAction* copyAction() const { return copyAction_; }

private:
    // The headers of the columns the results hold: the ten, then those of the
    // further statistics of the last run.
    void showHeaders();
    const AnalysisWorkspace& ws_;
    QAction* copyAction_;
};
