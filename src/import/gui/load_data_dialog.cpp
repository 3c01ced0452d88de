#include "import/gui/load_data_dialog.h"

#include "common/app_texts.h"
#include "import/data_file_texts.h"
#include "import/separator_text.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

QLabel* label(QWidget* parent, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QSpinBox* spinBox(QWidget* parent, QRect geometry)
{
    auto* box = new QSpinBox(parent);
    box->setGeometry(geometry);
    box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    box->setValue(1);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return box;
}

// A whole-number box holds int; row counts of larger files stop at its maximum.
int clampedToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

LoadDataDialog::LoadDataDialog(
    QWidget* parent, const QString& path, const QString& fileDate, const DataFileScan& scan, char decimalSeparator)
    : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Load Data File"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(579, 362);
    createControls();
    File_Name_txt->setText(path);
    f_date->setText(QStringLiteral("Date : ") + fileDate);
    if (!scan.opened) {
        Memo1->appendPlainText(QString::fromLatin1(kCannotOpenFile));
        return;
    }
    fillFromScan(scan, decimalSeparator);
}

void LoadDataDialog::createControls()
{
    auto* GroupBox1 = new QGroupBox(QStringLiteral("File Information"), this);
    GroupBox1->setGeometry(8, 8, 553, 65);
    File_Name_txt = label(GroupBox1, QString(), { 8, 16, 537, 17 });
    f_date = label(GroupBox1, QStringLiteral("f_date"), { 8, 40, 193, 17 });
    f_size = label(GroupBox1, QStringLiteral("f_size"), { 352, 40, 193, 17 });

    auto* Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 80, 553, 73);
    Memo1 = new QPlainTextEdit;
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* memoLayout = new QVBoxLayout(Panel1);
    memoLayout->setContentsMargins(1, 1, 1, 1);
    memoLayout->addWidget(Memo1);

    nbcol_txt = label(this, QStringLiteral("nbcol_txt"), { 8, 160, 217, 17 });
    QLabel* Chx_col_txt = label(this, QStringLiteral("Choose Colomun Number to Load"), { 312, 163, 209, 17 });
    QFont bold = Chx_col_txt->font();
    bold.setBold(true);
    Chx_col_txt->setFont(bold);
    CSpinEdit1 = spinBox(this, { 528, 160, 45, 22 });

    auto* GroupBox2 = new QGroupBox(QStringLiteral("Sub Rows"), this);
    GroupBox2->setGeometry(16, 184, 161, 97);
    label(GroupBox2, QStringLiteral("From"), { 14, 24, 40, 17 });
    CSpinEdit2 = spinBox(GroupBox2, { 56, 16, 81, 22 });
    label(GroupBox2, QStringLiteral("To"), { 15, 54, 40, 17 });
    CSpinEdit3 = spinBox(GroupBox2, { 56, 48, 81, 22 });

    auto* Panel2 = new QFrame(this);
    Panel2->setGeometry(192, 192, 369, 113);
    StringGrid1 = new QTableWidget(4, 4);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(75);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setHorizontalHeaderLabels(QStringList(4, QString()));
    StringGrid1->setVerticalHeaderLabels(QStringList(4, QString()));
    StringGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: palette(tool-tip-base); }"));
    auto* gridLayout = new QVBoxLayout(Panel2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(StringGrid1);

    Valid_btn_ = new QPushButton(QStringLiteral("Validate"), this);
    Valid_btn_->setGeometry(464, 320, 97, 25);
    Valid_btn_->setDefault(true);
    Valid_btn_->setFocus(); // Enter validates at once, not a new line in the header box
    connect(Valid_btn_, &QPushButton::clicked, this, &LoadDataDialog::Valid_btn_Click);
    Cancel_btn_ = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel_btn_->setGeometry(8, 320, 97, 25);
    connect(Cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);
}

void LoadDataDialog::fillFromScan(const DataFileScan& scan, char decimalSeparator)
{
    f_size->setText(QStringLiteral("Size : ") + QString::fromStdString(fileSizeText(scan.fileSize, decimalSeparator)));
    for (const std::string& line : scan.headerLines)
        Memo1->appendPlainText(QString::fromStdString(line));

    const int columns = std::max(scan.fieldCount, scan.widestRow);
    StringGrid1->setColumnCount(columns);
    QStringList columnHeaders;
    for (int k = 1; k <= columns; ++k)
        columnHeaders << QStringLiteral("Col [%1]").arg(k);
    StringGrid1->setHorizontalHeaderLabels(columnHeaders);
    StringGrid1->setVerticalHeaderLabels(
        { QStringLiteral("Row [1]"), QStringLiteral("Row [2]"), QStringLiteral("Row [3]"), QStringLiteral("Row [4]") });
    for (std::size_t r = 0; r < scan.previewRows.size() && r < 4; ++r) {
        const std::vector<double>& row = scan.previewRows[r];
        for (std::size_t k = 0; k < row.size(); ++k)
            StringGrid1->setItem(static_cast<int>(r), static_cast<int>(k),
                new QTableWidgetItem(QString::fromStdString(generalText(row[k], decimalSeparator))));
    }

    const int E = clampedToInt(scan.estimatedRows);
    nbcol_txt->setText(QStringLiteral("Estimated Row numbers = %1").arg(scan.estimatedRows));
    CSpinEdit1->setRange(0, columns);
    CSpinEdit1->setValue(1);
    // With a single data row (E = 2) the From box allows only 1.
    CSpinEdit2->setRange(1, std::max(1, E - 2));
    CSpinEdit2->setValue(1);
    CSpinEdit3->setRange(1, std::max(1, E));
    CSpinEdit3->setValue(E);
}

void LoadDataDialog::Valid_btn_Click()
{
    validated_ = true;
    accept();
}

LoadChoice LoadDataDialog::choice() const
{
    // The header box counts its lines as a text list does: a last empty line
    // after a final line break is not a line.
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    LoadChoice choice;
    choice.validated = validated_;
    choice.column = CSpinEdit1->value();
    choice.fromRow = CSpinEdit2->value();
    choice.toRow = CSpinEdit3->value();
    choice.headerLineCount = lines.size();
    return choice;
}
