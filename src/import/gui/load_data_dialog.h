#pragma once

#include "import/data_file_scan.h"
#include "import/load_choice.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Kestra 5.2 : Load Data File": what the scan of a data file found (path,
// date, size, field separator, header lines, the first rows, a row estimate),
// and the choice of the column and the rows to read, of rows without a number
// as gaps, and of a time-tag column with its unit.
class LoadDataDialog : public QDialog {
    Q_OBJECT

public:
    // The preview grid and the time-column list hold at most this many columns.
    static constexpr int kShownColumns = 256;

    // `fileDate` is the file's modification date as the report prints it;
    // numbers are shown with `decimalSeparator`.
    LoadDataDialog(
        QWidget* parent, const QString& path, const QString& fileDate, const DataFileScan& scan, char decimalSeparator);

    // The user's choice; headerLineCount, fieldSeparator and decimalSeparator
    // are those of the scan shown, whatever the header box shows.
    LoadChoice choice() const;

    // Scans the file again with a header-line count (kAutomaticHeaderLines for
    // the scan's own rule); the "Header lines" box calls it when the user
    // changes it, and the dialog then shows that scan. `asked` is the count
    // the scan shown was made with. A scan that failed shows its error in the
    // header box, and "Validate" waits for one that did not.
    void setRescan(std::function<DataFileScan(std::int64_t)> rescan, std::int64_t asked);

    QLabel* pathLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QLabel* fieldSeparatorLabel = nullptr; // "Fields : blanks, tabs", "Fields : ','" or "Fields : ';'"
    QPlainTextEdit* headerLinesEdit = nullptr; // the header lines
    QLabel* columnCountLabel = nullptr;
    // "1000000 columns: the first 256 shown, any can be typed"; hidden when
    // every column is shown.
    QLabel* shownColumnsLabel = nullptr;
    QSpinBox* columnSpin = nullptr;
    QSpinBox* fromRowSpin = nullptr;
    QSpinBox* toRowSpin = nullptr;
    QTableWidget* previewGrid = nullptr;
    QCheckBox* textRowsAsGapsCheck = nullptr; // "Rows without a number are gaps"
    // "Time column": "none", then 1, 2, … up to kShownColumns; editable, for
    // any column up to the real count, when the file has more.
    QComboBox* timeColumnList = nullptr;
    QComboBox* timeUnitList = nullptr; // "seconds" or "MJD", enabled with a time column
    // "Header lines": "automatic" (the scan finds them) or the first N lines.
    QSpinBox* headerLinesSpin = nullptr;
    QPushButton* validateButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void createControls();
    void fillFromScan(const DataFileScan& scan, char decimalSeparator);
    void showScanError(const DataFileScan& scan);
    void clearScan();
    void rescan(int headerLines);
    void validate();

    bool validated_ = false;
    std::int64_t headerLineCount_ = 0;
    char fieldSeparator_ = ' ';
    char decimalSeparator_ = '\0';
    std::function<DataFileScan(std::int64_t)> rescan_;
};
