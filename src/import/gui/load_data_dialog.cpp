#include "import/gui/load_data_dialog.h"

#include "common/app_texts.h"
#include "import/data_file_texts.h"
#include "import/separator_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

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

constexpr int kPreviewCellWidth = 75;

// The time column as the list shows it: 0 for "none" (or a text that is no
// column number), else the column typed or picked.
int timeColumnOf(const QString& text)
{
    bool isNumber = false;
    const int column = text.toInt(&isNumber);
    return isNumber && column > 0 ? column : 0;
}

// What may be typed into the time-column list: "none" or a column from 1 to
// `last`; a key that would pass the last column is refused (QIntValidator
// would let 1001 stand as an unfinished entry below 1000 columns).
class TimeColumnValidator : public QValidator {
public:
    TimeColumnValidator(int last, QObject* parent)
        : QValidator(parent)
        , last_(last)
    {
    }

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty() || QStringLiteral("none").startsWith(input))
            return input == QStringLiteral("none") ? Acceptable : Intermediate;
        if (input.size() > 10 || !std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); }))
            return Invalid;
        const qlonglong column = input.toLongLong();
        if (column > last_)
            return Invalid;
        return column >= 1 ? Acceptable : Intermediate;
    }

private:
    int last_;
};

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
    setFixedSize(579, 394);
    createControls();
    pathLabel->setText(path);
    dateLabel->setText(QStringLiteral("Date : ") + fileDate);
    if (!scan.opened) {
        headerLinesEdit->appendPlainText(QString::fromLatin1(kCannotOpenFile));
        headerLinesEdit->appendPlainText(QString::fromStdString(scan.openError));
        headerLinesSpin->setEnabled(false);
        return;
    }
    if (scan.failed())
        showScanError(scan);
    else
        fillFromScan(scan, decimalSeparator);
}

void LoadDataDialog::setRescan(std::function<DataFileScan(std::int64_t)> rescan, std::int64_t asked)
{
    rescan_ = std::move(rescan);
    const QSignalBlocker blocker(headerLinesSpin);
    headerLinesSpin->setValue(clampedToInt(asked));
}

void LoadDataDialog::rescan(int headerLines)
{
    if (!rescan_)
        return;
    const DataFileScan scan = rescan_(headerLines < 0 ? kAutomaticHeaderLines : headerLines);
    clearScan();
    if (scan.failed())
        showScanError(scan);
    else
        fillFromScan(scan, scan.decimalSeparator);
}

// The header box shows the scan's error, line by line; nothing can be validated.
void LoadDataDialog::showScanError(const DataFileScan& scan)
{
    headerLinesEdit->setPlainText(QString::fromStdString(scan.error));
    validateButton->setEnabled(false);
}

// Back to the controls' state before a scan was shown.
void LoadDataDialog::clearScan()
{
    headerLinesEdit->clear();
    previewGrid->clearContents();
    while (timeColumnList->count() > 1)
        timeColumnList->removeItem(timeColumnList->count() - 1);
    validateButton->setEnabled(true);
}

void LoadDataDialog::createControls()
{
    auto* fileBox = new QGroupBox(QStringLiteral("File Information"), this);
    fileBox->setGeometry(8, 8, 553, 65);
    pathLabel = label(fileBox, QString(), { 8, 16, 537, 17 });
    dateLabel = label(fileBox, QStringLiteral("f_date"), { 8, 40, 193, 17 });
    sizeLabel = label(fileBox, QStringLiteral("f_size"), { 352, 40, 193, 17 });
    fieldSeparatorLabel = label(fileBox, QString(), { 208, 40, 140, 17 });

    auto* headerFrame = new QFrame(this);
    headerFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    headerFrame->setGeometry(8, 80, 553, 73);
    headerLinesEdit = new QPlainTextEdit;
    headerLinesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    headerLinesEdit->setReadOnly(true);
    auto* memoLayout = new QVBoxLayout(headerFrame);
    memoLayout->setContentsMargins(1, 1, 1, 1);
    memoLayout->addWidget(headerLinesEdit);

    columnCountLabel = label(this, QStringLiteral("nbcol_txt"), { 8, 160, 217, 17 });
    QLabel* columnCaption = label(this, QStringLiteral("Choose Colomun Number to Load"), { 312, 163, 209, 17 });
    QFont bold = columnCaption->font();
    bold.setBold(true);
    columnCaption->setFont(bold);
    columnSpin = spinBox(this, { 528, 160, 45, 22 });

    auto* rowsBox = new QGroupBox(QStringLiteral("Sub Rows"), this);
    rowsBox->setGeometry(16, 184, 161, 97);
    label(rowsBox, QStringLiteral("From"), { 14, 24, 40, 17 });
    fromRowSpin = spinBox(rowsBox, { 56, 16, 81, 22 });
    label(rowsBox, QStringLiteral("To"), { 15, 54, 40, 17 });
    toRowSpin = spinBox(rowsBox, { 56, 48, 81, 22 });

    shownColumnsLabel = label(this, QString(), { 8, 284, 178, 28 });
    shownColumnsLabel->setWordWrap(true);
    shownColumnsLabel->hide();

    auto* gridFrame = new QFrame(this);
    gridFrame->setGeometry(192, 192, 369, 113);
    previewGrid = new QTableWidget(4, 4);
    previewGrid->horizontalHeader()->setDefaultSectionSize(kPreviewCellWidth);
    previewGrid->verticalHeader()->setDefaultSectionSize(20);
    previewGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    previewGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    previewGrid->setHorizontalHeaderLabels(QStringList(4, QString()));
    previewGrid->setVerticalHeaderLabels(QStringList(4, QString()));
    previewGrid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: palette(tool-tip-base); }"));
    auto* gridLayout = new QVBoxLayout(gridFrame);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(previewGrid);

    textRowsAsGapsCheck = new QCheckBox(QStringLiteral("Rows without a number are gaps"), this);
    textRowsAsGapsCheck->setGeometry(16, 314, 230, 22);
    label(this, QStringLiteral("Time column"), { 262, 317, 80, 17 });
    timeColumnList = new QComboBox(this);
    timeColumnList->setGeometry(344, 314, 72, 22);
    timeColumnList->addItem(QStringLiteral("none"));
    timeUnitList = new QComboBox(this);
    timeUnitList->setGeometry(424, 314, 88, 22);
    timeUnitList->addItems({ QStringLiteral("seconds"), QStringLiteral("MJD") });
    timeUnitList->setEnabled(false);
    connect(timeColumnList, &QComboBox::currentTextChanged, this,
        [this](const QString& text) { timeUnitList->setEnabled(timeColumnOf(text) > 0); });

    label(this, QStringLiteral("Header lines"), { 128, 356, 72, 17 });
    headerLinesSpin = new QSpinBox(this);
    headerLinesSpin->setGeometry(204, 352, 96, 22);
    headerLinesSpin->setRange(-1, std::numeric_limits<int>::max());
    headerLinesSpin->setSpecialValueText(QStringLiteral("automatic"));
    headerLinesSpin->setValue(-1);
    // One scan when the user has typed the count, not one per digit.
    headerLinesSpin->setKeyboardTracking(false);
    connect(headerLinesSpin, &QSpinBox::valueChanged, this, &LoadDataDialog::rescan);

    validateButton = new QPushButton(QStringLiteral("Validate"), this);
    validateButton->setGeometry(464, 352, 97, 25);
    validateButton->setDefault(true);
    validateButton->setFocus(); // Enter validates at once, not a new line in the header box
    connect(validateButton, &QPushButton::clicked, this, &LoadDataDialog::validate);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(8, 352, 97, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void LoadDataDialog::fillFromScan(const DataFileScan& scan, char decimalSeparator)
{
    sizeLabel->setText(
        QStringLiteral("Size : ") + QString::fromStdString(fileSizeText(scan.fileSize, decimalSeparator)));
    // One box line per header line: a carriage return inside a line (not a
    // line end to the scan) is shown as a symbol, not as a break.
    for (const std::string& line : scan.headerLines)
        headerLinesEdit->appendPlainText(QString::fromStdString(line).replace(QLatin1Char('\r'), QChar(0x240D)));
    // A header longer than the scan keeps is skipped whole all the same.
    const auto notShown = scan.headerLineCount - static_cast<std::int64_t>(scan.headerLines.size());
    if (notShown > 0)
        headerLinesEdit->appendPlainText(QStringLiteral("[%1 more header lines, not shown]").arg(notShown));
    headerLineCount_ = scan.headerLineCount;
    fieldSeparator_ = scan.fieldSeparator;
    decimalSeparator_ = scan.decimalSeparator;
    fieldSeparatorLabel->setText(scan.fieldSeparator == ' '
            ? QStringLiteral("Fields : blanks, tabs")
            : QStringLiteral("Fields : '%1'").arg(QLatin1Char(scan.fieldSeparator)));

    // A file of a million columns would take minutes and gigabytes to show
    // whole: the grid and the time-column list hold the first columns only,
    // and any column up to the real count can still be typed.
    const int columns = std::max(scan.fieldCount, scan.widestRow);
    const int shown = std::min(columns, kShownColumns);
    previewGrid->setColumnCount(shown);
    QStringList columnHeaders;
    for (int k = 1; k <= shown; ++k)
        columnHeaders << QStringLiteral("Col [%1]").arg(k);
    previewGrid->setHorizontalHeaderLabels(columnHeaders);
    previewGrid->setVerticalHeaderLabels(
        { QStringLiteral("Row [1]"), QStringLiteral("Row [2]"), QStringLiteral("Row [3]"), QStringLiteral("Row [4]") });
    for (std::size_t r = 0; r < scan.previewRows.size() && r < 4; ++r) {
        const std::vector<double>& row = scan.previewRows[r];
        for (std::size_t k = 0; k < row.size() && k < static_cast<std::size_t>(shown); ++k) {
            auto* cell = new QTableWidgetItem(QString::fromStdString(generalText(row[k], decimalSeparator)));
            cell->setToolTip(cell->text());
            previewGrid->setItem(static_cast<int>(r), static_cast<int>(k), cell);
        }
    }
    // Negative values and MJD dates are wider than the default cell: each
    // column takes the width of its widest text (never less than the default).
    previewGrid->resizeColumnsToContents();
    for (int k = 0; k < shown; ++k)
        previewGrid->setColumnWidth(k, std::max(previewGrid->columnWidth(k), kPreviewCellWidth));

    const int E = clampedToInt(scan.estimatedRows);
    columnCountLabel->setText(QStringLiteral("Estimated Row numbers = %1").arg(scan.estimatedRows));
    columnSpin->setRange(0, columns);
    columnSpin->setValue(1);
    for (int k = 1; k <= shown; ++k)
        timeColumnList->addItem(QString::number(k));
    if (shown < columns) {
        shownColumnsLabel->setText(
            QStringLiteral("%1 columns: the first %2 shown, any can be typed").arg(columns).arg(shown));
        shownColumnsLabel->show();
        const QString typed = QStringLiteral("Columns 1 to %1 can be typed").arg(columns);
        columnSpin->setToolTip(typed);
        timeColumnList->setEditable(true);
        timeColumnList->setInsertPolicy(QComboBox::NoInsert);
        timeColumnList->setCompleter(nullptr); // "2" must stay 2, not become 20
        timeColumnList->setValidator(new TimeColumnValidator(columns, timeColumnList));
        timeColumnList->setToolTip(typed);
    }
    // With a single data row (E = 2) the From box allows only 1.
    fromRowSpin->setRange(1, std::max(1, E - 2));
    fromRowSpin->setValue(1);
    toRowSpin->setRange(1, std::max(1, E));
    toRowSpin->setValue(E);
}

void LoadDataDialog::validate()
{
    validated_ = true;
    accept();
}

LoadChoice LoadDataDialog::choice() const
{
    LoadChoice choice;
    choice.validated = validated_;
    choice.column = columnSpin->value();
    choice.fromRow = fromRowSpin->value();
    choice.toRow = toRowSpin->value();
    choice.headerLineCount = headerLineCount_;
    choice.fieldSeparator = fieldSeparator_;
    choice.decimalSeparator = decimalSeparator_;
    choice.textRowsAsGaps = textRowsAsGapsCheck->isChecked();
    choice.timeColumn = timeColumnOf(timeColumnList->currentText());
    choice.timeUnit = timeUnitList->currentIndex() == 1 ? TimeUnit::Mjd : TimeUnit::Seconds;
    return choice;
}
