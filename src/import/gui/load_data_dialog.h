#pragma once

#include "import/data_file_scan.h"
#include "import/load_choice.h"

#include <QDialog>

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

    // The user's choice; headerLineCount and fieldSeparator are those the
    // scan found, whatever the header box shows.
    LoadChoice choice() const;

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
    QPushButton* validateButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void createControls();
    void fillFromScan(const DataFileScan& scan, char decimalSeparator);
    void validate();

    bool validated_ = false;
    std::int64_t headerLineCount_ = 0;
    char fieldSeparator_ = ' ';
};
