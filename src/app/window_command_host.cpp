#include "app/window_command_host.h"

#include "analysis/command_stage.h"
#include "analysis/gui/results_grid.h"
#include "app/analog_clock.h"
#include "app/qt_dialogs.h"
#include "app/scrolling_banner.h"
#include "common/app_texts.h"
#include "common/gui/help_context.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <utility>

namespace {

// The system's decimal separator, where it is one of the two a data file can use.
char systemDecimalSeparator()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

} // namespace

WindowCommandHost::WindowCommandHost(QWidget* window, std::unique_ptr<Dialogs> dialogs)
    : window_(window)
    , dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(window))
    , decimalSeparator_(systemDecimalSeparator())
{
}

WindowCommandHost::~WindowCommandHost() = default;

QStackedWidget* WindowCommandHost::createNotebook(
    QWidget* sigmaTauPage, QWidget* dataPage, QWidget* spectrumPage, ResultsGrid* resultsPage)
{
    notebook_ = new QStackedWidget;
    notebook_->addWidget(sigmaTauPage);
    notebook_->addWidget(dataPage);
    notebook_->addWidget(createWelcomePage());
    notebook_->addWidget(spectrumPage);
    resultsGrid_ = resultsPage;
    notebook_->addWidget(resultsGrid_);
    return notebook_;
}

QWidget* WindowCommandHost::createWelcomePage()
{
    auto* page = new QWidget;
    banner_ = new ScrollingBanner(
        { QStringLiteral("Welcome to Kestra"), QString(), QString::fromLatin1(AppTexts::kBannerVersion), QString(),
            QStringLiteral("Frequency stability analysis"), QStringLiteral("of oscillators and clocks"),
            QStringLiteral("Free software under the GNU GPL"), QStringLiteral("by the Kestra developers") },
        page);
    clock_ = new AnalogClock(page);
    setHelpContext(clock_, 1012);
    progressLabel_ = new QLabel(page);
    progressLabel_->setObjectName(QStringLiteral("Label1"));
    progressLabel_->setAlignment(Qt::AlignCenter);
    progressLabel_->setMinimumWidth(233);
    progressLabel_->setFixedHeight(25);
    progressBar_ = new QProgressBar(page);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    // The per cent shows on the bar while a command runs.
    progressBar_->setTextVisible(false);
    progressBar_->setFormat(QStringLiteral("%p %"));
    progressBar_->setFixedHeight(17);
    progressBar_->setMinimumWidth(150);
    progressBar_->setMaximumWidth(281);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), page);
    cancelButton_->setFixedSize(75, 25);
    cancelButton_->setEnabled(false);
    // Straight to the flag, not through the command guard: it acts while a
    // command runs.
    QObject::connect(cancelButton_, &QPushButton::clicked, cancelButton_, [this] { requestCancel(); });

    // At 96 dots per inch and the window's size, the banner (385 x 281) stands
    // in the middle with the clock (145 x 137) at its top right, the progress
    // caption and bar below; on a smaller page (a scaled desktop, a small
    // window) the banner and the clock shrink, never below what shows the
    // banner's lines whole, and the caption and the bar stay in view.
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(banner_, 0, Qt::AlignVCenter);
    top->addWidget(clock_, 0, Qt::AlignTop);
    rows->addLayout(top, 1);
    rows->addWidget(progressLabel_, 0, Qt::AlignHCenter);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(progressBar_, 1, Qt::AlignVCenter);
    bar->addWidget(cancelButton_);
    bar->addStretch(1);
    rows->addLayout(bar);
    rows->addSpacing(8);
    return page;
}

QPlainTextEdit* WindowCommandHost::createLogView()
{
    logView_ = new QPlainTextEdit;
    logView_->setObjectName(QStringLiteral("Memo1"));
    logView_->setReadOnly(true);
    logView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(11);
    logView_->setFont(fixed);
    // The results table writes "%12.8g" fields (12 to 15 characters) separated
    // by tabs, under a header that opens with a one-character cell: both are
    // laid out for a stop every 8 characters, so that each value starts on a
    // multiple of 16 characters and each label stands over its column.
    logView_->setTabStopDistance(8 * QFontMetricsF(logView_->font()).horizontalAdvance(QLatin1Char('0')));
    QPalette logColours = logView_->palette();
    logColours.setColor(QPalette::Base, QColor(240, 251, 255));
    logColours.setColor(QPalette::Text, Qt::black);
    logView_->setPalette(logColours);
    logView_->setMinimumHeight(QFontMetrics(logView_->font()).lineSpacing() * 3);
    return logView_;
}

void WindowCommandHost::addStatusPanels(QStatusBar* bar)
{
    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    statusPanels_[0]->setFixedWidth(200);
    bar->addWidget(statusPanels_[0]);
    bar->addWidget(statusPanels_[1], 1);
}

void WindowCommandHost::appendLog(const QString& line)
{
    if (logView_->document()->isEmpty())
        logView_->setPlainText(line);
    else
        logView_->appendPlainText(line);
}

void WindowCommandHost::clearLog()
{
    logView_->clear();
}

QStringList WindowCommandHost::logLines() const
{
    QStringList lines;
    if (logView_->document()->isEmpty())
        return lines;
    for (QTextBlock block = logView_->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

void WindowCommandHost::setStatusText(int panel, const QString& text)
{
    statusPanels_[panel]->setText(text);
    statusPanels_[panel]->repaint();
}

QString WindowCommandHost::statusText(int panel) const
{
    return statusPanels_[panel]->text();
}

void WindowCommandHost::setProgress(int percent)
{
    progressBar_->setValue(percent);
    progressBar_->repaint();
}

void WindowCommandHost::setProgressLabel(const QString& text)
{
    progressLabel_->setText(text);
    progressLabel_->repaint();
}

void WindowCommandHost::showPage(Page page)
{
    // The results table is filled when its page comes to the front; behind
    // the charts it would be refilled for nothing. While a command runs the
    // page stays empty; the command refills it when it ends.
    if (page == ResultsPage && !busy_)
        resultsGrid_->showResults();
    notebook_->setCurrentIndex(page);
}

int WindowCommandHost::currentPage() const
{
    return notebook_->currentIndex();
}

void WindowCommandHost::setHourglass()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WindowCommandHost::setArrow()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void WindowCommandHost::letMessagesRun()
{
    QCoreApplication::processEvents();
}

void WindowCommandHost::startBanner()
{
    banner_->start();
}

void WindowCommandHost::stopBanner()
{
    banner_->stop();
}

void WindowCommandHost::beginCancellable()
{
    shownBeforeCommand_ = { currentPage(), { statusText(0), statusText(1) }, banner_->isRunning() };
    cancelRequested_ = false;
    setBusy(true);
    progressBar_->setTextVisible(true);
    cancelButton_->setEnabled(true);
}

void WindowCommandHost::endCancellable(bool cancelled)
{
    cancelButton_->setEnabled(false);
    progressBar_->setTextVisible(false);
    setBusy(false);
    cancelRequested_ = false;
    setProgress(0);
    setProgressLabel(QString());
    if (!cancelled)
        return;
    const ShownBeforeCommand& shown = shownBeforeCommand_;
    showPage(static_cast<Page>(shown.page));
    for (int panel = 0; panel < 2; ++panel)
        setStatusText(panel, shown.statuses[panel]);
    if (shown.bannerRunning && !banner_->isRunning())
        startBanner();
    else if (!shown.bannerRunning)
        stopBanner();
}

void WindowCommandHost::setBusy(bool busy)
{
    if (busy)
        focusBeforeBusy_ = QApplication::focusWidget();
    busy_ = busy;
    showCommandEnablement();
    enableControlGroups(!busy);
    if (!busy && focusBeforeBusy_ && focusBeforeBusy_->isEnabled())
        focusBeforeBusy_->setFocus();
}

void WindowCommandHost::setCommandStage(int stage)
{
    commandEnablementAtStage(stage); // a stage outside 0 … 3 throws here, with nothing changed
    stage_ = stage;
    showCommandEnablement();
}
