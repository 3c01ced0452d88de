#include "report/gui/report_preview.h"

#include "common/app_texts.h"
#include "common/gui/command_guard.h"
#include "common/gui/dialogs.h"
#include "common/gui/typed_path.h"
#include "common/message_titles.h"
#include "report/gui/report_printing.h"
#include "report/gui/sheet_column.h"
#include "report/render/report_export.h"
#include "report/render/report_file.h"
#include "report/render/report_output.h"
#include "report/render/sheet_painter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double kPointsToScreen = 96.0 / 72.0;
constexpr int kSheetGap = 16;
constexpr int kShadowOffset = 3;

const QString kSaveFilter
    = QStringLiteral("Report File (*.frp);;PDF (*.pdf);;Rich Text (*.rtf);;HTML (*.html);;PNG pictures (*.png);;"
                     "JPEG pictures (*.jpg);;BMP pictures (*.bmp);;GIF pictures (*.gif);;SVG pictures (*.svg);;"
                     "Enhanced Metafiles (*.emf);;Windows Metafiles (*.wmf)");

// The texts of a sheet, one item a line, for finding.
QString sheetText(const Sheet& sheet)
{
    QString text;
    for (const SheetItem& item : sheet.items)
        if (const auto* box = std::get_if<TextItem>(&item))
            text += box->text + QLatin1Char('\n');
    return text;
}

} // namespace

// The sheets drawn one below the other on a grey desk, at the preview's zoom.
// A paint draws only the sheets in the part it updates: a report of many
// sheets scrolls as fast as one of a few.
class SheetView : public QWidget {
public:
    explicit SheetView(const PreparedReport& report)
        : report_(report)
    {
    }

    void setZoom(double zoom)
    {
        zoom_ = zoom;
        std::vector<QSizeF> sizes;
        sizes.reserve(report_.sheets.size());
        for (const Sheet& sheet : report_.sheets)
            sizes.push_back(sheet.size);
        column_ = SheetColumn(sizes, kPointsToScreen * zoom_, kSheetGap);
        setFixedSize(column_.size());
        update();
    }
    double zoom() const { return zoom_; }
    int sheetTop(int index) const { return column_.sheetArea(index).top(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        const auto [first, last] = column_.sheetsMeeting(event->rect().adjusted(-kShadowOffset, -kShadowOffset, 0, 0));
        for (int i = first; i < last; ++i) {
            const QRect area = column_.sheetArea(i);
            painter.fillRect(area.translated(kShadowOffset, kShadowOffset), QColor(64, 64, 64));
            painter.fillRect(area, Qt::white);
            paintSheet(painter, report_.sheets[std::size_t(i)], area);
        }
    }

private:
    const PreparedReport& report_;
    double zoom_ = 1.0;
    SheetColumn column_ { {}, 1.0, kSheetGap };
};

ReportPreview::ReportPreview(PreparedReport report, Dialogs& dialogs, QString& reportFolder, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , report_(std::move(report))
    , dialogs_(dialogs)
    , reportFolder_(reportFolder)
    , guard_(dialogs)
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Report Preview"));
    auto* tools = new QToolBar;
    zoomBox_ = new QComboBox;
    for (int percent : { 50, 75, 100, 125, 150, 200 })
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    zoomBox_->setCurrentIndex(2);
    tools->addWidget(zoomBox_);
    // The preview runs in an event loop of its own, which no exception may
    // leave: its commands run through a guard of their own.
    const auto guarded = [this](void (ReportPreview::*command)()) {
        return [this, command] { guard_.run([this, command] { (this->*command)(); }); };
    };
    tools->addAction(QStringLiteral("Load"), this, guarded(&ReportPreview::loadReport));
    tools->addAction(QStringLiteral("Save"), this, guarded(&ReportPreview::saveReport));
    tools->addAction(QStringLiteral("Print"), this, guarded(&ReportPreview::printReport));
    tools->addAction(QStringLiteral("Find"), this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("Find"), QStringLiteral("Text:"), QLineEdit::Normal, QString(), &ok);
        if (ok && !text.isEmpty() && find(text).isEmpty())
            dialogs_.message(QString::fromLatin1(kWarningTitle), QStringLiteral("'%1' is not in the report").arg(text));
    });
    tools->addAction(QStringLiteral("Exit"), this, &QDialog::accept);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this] { setZoom(zoomBox_->currentData().toDouble()); });
    // The keys of reading (Page Down, Page Up, the arrows, Home, End) belong to
    // the sheets: the zoom list takes the focus only when clicked, and gives it
    // back once a zoom is picked, so that Page Down moves the page and never
    // steps the zoom.
    zoomBox_->setFocusPolicy(Qt::ClickFocus);
    connect(zoomBox_, &QComboBox::activated, this, [this] { scroll_->setFocus(); });

    scroll_ = new QScrollArea;
    scroll_->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(scroll_);
    showSheets();
    scroll_->setFocus();
    resize(900, 760);
}

void ReportPreview::showSheets()
{
    view_ = new SheetView(report_);
    view_->setZoom(zoomBox_->currentData().toDouble());
    scroll_->setWidget(view_);
}

double ReportPreview::zoom() const
{
    return view_->zoom();
}

void ReportPreview::setZoom(double factor)
{
    view_->setZoom(factor);
}

QList<int> ReportPreview::find(const QString& text)
{
    QList<int> sheets;
    for (std::size_t i = 0; i < report_.sheets.size(); ++i)
        if (sheetText(report_.sheets[i]).contains(text, Qt::CaseInsensitive))
            sheets << static_cast<int>(i);
    if (!sheets.isEmpty())
        scroll_->verticalScrollBar()->setValue(view_->sheetTop(sheets.first()));
    return sheets;
}

void ReportPreview::loadReport()
{
    const std::optional<QString> path
        = dialogs_.openFile(QStringLiteral("Load a report"), QStringLiteral("Report File (*.frp)"), reportFolder_);
    if (!path)
        return;
    ReportReadResult loaded = loadReportFile(*path);
    if (!loaded.report) {
        showApplicationError(dialogs_, loaded.error);
        return;
    }
    reportFolder_ = QFileInfo(*path).absolutePath();
    report_ = std::move(*loaded.report);
    showSheets();
}

void ReportPreview::saveReport()
{
    const std::optional<SaveChoice> chosen
        = dialogs_.saveFile(QStringLiteral("Save the report"), kSaveFilter, reportFolder_);
    if (!chosen)
        return;
    const QString path = typedPath(*chosen, isReportOutputType);
    const QString error = saveReportAs(report_, path);
    if (!error.isEmpty()) {
        showApplicationError(dialogs_, error);
        return;
    }
    reportFolder_ = QFileInfo(path).absolutePath();
}

void ReportPreview::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs_.choosePrinter(printer))
        return;
    const QString error = ::printReport(report_, printer);
    if (!error.isEmpty())
        showApplicationError(dialogs_, error);
}
