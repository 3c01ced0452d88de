#include "analysis/gui/results_grid.h"

#include "analysis/gui/results_table_model.h"
#include "analysis/results_columns.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Tab-separated text as an HTML table, its first line as the header row.
QString tableAsHtml(const QString& text)
{
    QString html = QStringLiteral("<table>\n");
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QLatin1String cell = i == 0 ? QLatin1String("th") : QLatin1String("td");
        html += QStringLiteral("<tr>");
        for (const QString& value : lines[i].split(QLatin1Char('\t')))
            html += QStringLiteral("<%1>%2</%1>").arg(cell, value.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace

ResultsGrid::ResultsGrid(const AnalysisWorkspace& ws, QWidget* parent)
    : QTableView(parent)
    , ws_(ws)
    , model_(new ResultsTableModel(ws, this))
{
    setObjectName(QStringLiteral("ResultsTable"));
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setVisible(false);
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    setFont(fixed);

    copyAction_ = new QAction(QStringLiteral("&Copy"), this);
    copyAction_->setObjectName(QStringLiteral("CopyResults"));
    copyAction_->setShortcut(QKeySequence::Copy);
    copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction_, &QAction::triggered, this, &ResultsGrid::copyToClipboard);
    addAction(copyAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultsGrid::showResults()
{
    clearSelection();
    model_->refresh();
    fitColumns();
}

void ResultsGrid::clearResults()
{
    model_->clear();
}

void ResultsGrid::fitColumns()
{
    constexpr int kSampledRows = 500; // at each end
    const int rows = model_->rowCount();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int width = horizontalHeader()->sectionSizeHint(c);
        const auto measure = [&](int row) { width = std::max(width, sizeHintForIndex(model_->index(row, c)).width()); };
        for (int row = 0; row < std::min(rows, kSampledRows); ++row)
            measure(row);
        for (int row = std::max(kSampledRows, rows - kSampledRows); row < rows; ++row)
            measure(row);
        setColumnWidth(c, width);
    }
}

QString ResultsGrid::copyText() const
{
    std::set<int> rows;
    std::set<int> columns;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row + 1);
        for (int column = range.left(); column <= range.right(); ++column)
            columns.insert(column);
    }
    if (rows.empty()) {
        for (int i = 1; i <= model_->rowCount(); ++i)
            rows.insert(i);
        for (int c = 0; c < model_->columnCount(); ++c)
            columns.insert(c);
    }
    const std::vector<int> pickedRows(rows.begin(), rows.end());
    const std::vector<int> pickedColumns(columns.begin(), columns.end());
    return QString::fromStdString(resultsDelimitedText(ws_, '\t', pickedRows, pickedColumns));
}

QMimeData* ResultsGrid::copyData() const
{
    auto* mime = new QMimeData;
    const QString text = copyText();
    mime->setText(text);
    mime->setHtml(tableAsHtml(text));
    return mime;
}

void ResultsGrid::copyToClipboard()
{
    QGuiApplication::clipboard()->setMimeData(copyData());
}
