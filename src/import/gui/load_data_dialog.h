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

    // The user's choice; headerLineCount is the number of lines the header box
    // holds when the dialog closes (the user may delete some).
    LoadChoice choice() const;

    QLabel* File_Name_txt = nullptr;
    QLabel* f_date = nullptr;
    QLabel* f_size = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the header lines
    QLabel* nbcol_txt = nullptr;
    QSpinBox* CSpinEdit1 = nullptr; // column
    QSpinBox* CSpinEdit2 = nullptr; // from row
    QSpinBox* CSpinEdit3 = nullptr; // to row
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Valid_btn_ = nullptr;
    QPushButton* Cancel_btn_ = nullptr;

private:
    void createControls();
    void fillFromScan(const DataFileScan& scan, char decimalSeparator);
    void Valid_btn_Click();

    bool validated_ = false;
};
