#pragma once

#include "import/data_file_scan.h"
#include "import/load_choice.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Kestra 5.2 : Load Data File": what the scan of a data file found (path,
// date, size, header lines, the first rows, a row estimate), and the choice of
// the column and the rows to read.
class LoadDataDialog : public QDialog {
    Q_OBJECT

public:
    // `fileDate` is the file's modification date as the report prints it;
    // numbers are shown with `decimalSeparator`.
    LoadDataDialog(
        QWidget* parent, const QString& path, const QString& fileDate, const DataFileScan& scan, char decimalSeparator);

    // The user's choice; headerLineCount is the number of header lines the scan
    // found, whatever the header box shows.
    LoadChoice choice() const;

    QLabel* pathLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QPlainTextEdit* headerLinesEdit = nullptr; // the header lines
    QLabel* columnCountLabel = nullptr;
    QSpinBox* columnSpin = nullptr;
    QSpinBox* fromRowSpin = nullptr;
    QSpinBox* toRowSpin = nullptr;
    QTableWidget* previewGrid = nullptr;
    QPushButton* validateButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void createControls();
    void fillFromScan(const DataFileScan& scan, char decimalSeparator);
    void validate();

    bool validated_ = false;
    std::int64_t headerLineCount_ = 0;
};
