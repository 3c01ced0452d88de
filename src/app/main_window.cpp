#include "app/main_window.h"

#include "analysis/command_stage.h"
#include "app/about_box.h"
#include "app/analog_clock.h"
#include "app/qt_dialogs.h"
#include "app/scrolling_banner.h"
#include "app/splash_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/app_texts.h"
#include "common/gui/command_guard.h"
#include "common/gui/help_context.h"
#include "common/gui/program_icon.h"
#include "help/gui/context_help.h"
#include "help/gui/help_router.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The splash stays up this long after the main window is shown; tests shorten
// it with KESTRA_SPLASH_MS.
unsigned long splashWaitMs()
{
    if (const char* value = std::getenv("KESTRA_SPLASH_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && ms >= 0)
            return static_cast<unsigned long>(ms);
    }
    return 3000;
}

} // namespace

namespace {

// The system's decimal separator, where it is one of the two a data file can use.
char systemDecimalSeparator()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

} // namespace

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent)
    , dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this))
    , decimalSeparator_(systemDecimalSeparator())
{
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption));
    setWindowIcon(programIcon(64));
    resize(905, 717);
    createActions();
    createMenus();

    Panel1 = new QFrame;
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* columns = new QHBoxLayout(Panel1);
    columns->setContentsMargins(1, 1, 1, 1);
    columns->setSpacing(0);
    columns->addWidget(createControlColumn());
    columns->addWidget(createDisplayArea(), 1);
    setCentralWidget(Panel1);
    createStatusBar();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center());

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setSplash(TSplash* splash)
{
    splash_ = splash;
}

QWidget* TForm1::createWelcomePage()
{
    auto* page = new QWidget;
    LMDScrollText1 = new ScrollingBanner(
        { QStringLiteral("Welcome to Kestra"), QString(), QString::fromLatin1(AppTexts::kBannerVersion), QString(),
            QStringLiteral("Frequency stability analysis"), QStringLiteral("of oscillators and clocks"),
            QStringLiteral("Free software under the GNU GPL"), QStringLiteral("by the Kestra developers") },
        page);
    LMDScrollText1->setGeometry(128, 56, 385, 281);
    OvcClock1 = new AnalogClock(page);
    OvcClock1->setGeometry(512, 8, 145, 137);
    setHelpContext(OvcClock1, 1012);
    Label1 = new QLabel(page);
    Label1->setGeometry(208, 400, 233, 25);
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setGeometry(184, 432, 281, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    return page;
}

QWidget* TForm1::createDisplayArea()
{
    auto* Panel3 = new QWidget;
    auto* rows = new QVBoxLayout(Panel3);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* Panel4 = new QFrame;
    auto* notebookLayout = new QVBoxLayout(Panel4);
    notebookLayout->setContentsMargins(0, 0, 0, 0);
    Notebook1 = new QStackedWidget;
    Notebook1->addWidget(Chart1);
    Notebook1->addWidget(Chart2);
    Notebook1->addWidget(createWelcomePage());
    Notebook1->addWidget(Chart4);
    notebookLayout->addWidget(Notebook1);
    rows->addWidget(Panel4, 1);

    auto* Panel5 = new QWidget;
    Panel5->setFixedHeight(147);
    auto* logLayout = new QVBoxLayout(Panel5);
    logLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(11);
    Memo1->setFont(fixed);
    QPalette logColours = Memo1->palette();
    logColours.setColor(QPalette::Base, QColor(240, 251, 255));
    logColours.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(logColours);
    logLayout->addWidget(Memo1);
    rows->addWidget(Panel5);
    return Panel3;
}

void TForm1::createStatusBar()
{
    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(25);
    StatusBar1->setToolTip(QString::fromLatin1(AppTexts::kStatusBarHint));
    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    statusPanels_[0]->setFixedWidth(200);
    StatusBar1->addWidget(statusPanels_[0]);
    StatusBar1->addWidget(statusPanels_[1], 1);
}

void TForm1::FormCreate()
{
    // The workspace starts in its start-up state by construction.
    appendLog(QString::fromLatin1(AppTexts::kLogWelcome));
    appendLog(QString::fromLatin1(AppTexts::kLogIntermediate));
    setStatusText(0, QString::fromLatin1(AppTexts::kStatusReady));
    setStatusText(1, QString::fromLatin1(AppTexts::kStatusDragHint));
    showPage(WelcomePage);
    connectPlotControls();
    connectCommands();
    setAcceptDrops(true);
    startBanner();
    openFolder_ = saveFolder_ = QCoreApplication::applicationDirPath();
    SetCommandStage(0);
    WhatsThis1 = new ContextHelp(this, dxBarButton2, HelpRouter1);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

void TForm1::FormShow()
{
    // The wait blocks on purpose: the splash stays the one thing on screen.
    QThread::msleep(splashWaitMs());
    delete splash_;
    if (!startUpDataFile_.isEmpty())
        runCommand([this] {
            ws_.file_name = startUpDataFile_.toStdString();
            LoadData1Click(true);
        });
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TForm1::FormActivate()
{
    HelpRouter1->setHelpFile(QString::fromLatin1(AppTexts::kHelpFileName));
}

void TForm1::About1Click()
{
    TForm2 box(this);
    dialogs_->showModal(box);
}

void TForm1::Exit1Click()
{
    Chart1->removePlottable(LowerBound_plot);
    Chart1->removePlottable(UpperBound_plot);
    LowerBound_plot = UpperBound_plot = nullptr;
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A command that lets window messages run is still on the stack: closing now
    // would destroy what it works on. The window closes once it has finished.
    if (commandRunning_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::runCommand(const std::function<void()>& command)
{
    if (commandRunning_) {
        QApplication::beep();
        return;
    }
    commandRunning_ = true;
    try {
        command();
    } catch (const std::exception& error) {
        setArrow();
        dialogs_->errorBox(QString::fromLatin1(AppTexts::kApplicationTitle), errorBoxText(error));
    }
    commandRunning_ = false;
    if (closeRequested_) {
        closeRequested_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TForm1::appendLog(const QString& line)
{
    if (Memo1->document()->isEmpty())
        Memo1->setPlainText(line);
    else
        Memo1->appendPlainText(line);
}

void TForm1::clearLog()
{
    Memo1->clear();
}

QStringList TForm1::logLines() const
{
    QStringList lines;
    if (Memo1->document()->isEmpty())
        return lines;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

void TForm1::setStatusText(int panel, const QString& text)
{
    statusPanels_[panel]->setText(text);
    statusPanels_[panel]->repaint();
}

QString TForm1::statusText(int panel) const
{
    return statusPanels_[panel]->text();
}

void TForm1::setProgress(int percent)
{
    ProgressBar1->setValue(percent);
    ProgressBar1->repaint();
}

void TForm1::setProgressLabel(const QString& text)
{
    Label1->setText(text);
    Label1->repaint();
}

void TForm1::showPage(Page page)
{
    Notebook1->setCurrentIndex(page);
}

int TForm1::currentPage() const
{
    return Notebook1->currentIndex();
}

void TForm1::setHourglass()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TForm1::setArrow()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TForm1::letMessagesRun()
{
    QCoreApplication::processEvents();
}

void TForm1::startBanner()
{
    LMDScrollText1->start();
}

void TForm1::stopBanner()
{
    LMDScrollText1->stop();
}

void TForm1::SetCommandStage(int stage)
{
    const CommandEnablement on = commandEnablementAtStage(stage);
    stage_ = stage;
    for (QAction* a : { LoadData1, LoadReport1 })
        a->setEnabled(on.loadDataAndReport);
    for (QAction* a : { Printreport1, SaveResults1 })
        a->setEnabled(on.reportOutput);
    for (QAction* a : { PrintSetup1, CopyAs1, CopyAsBitMap1, PlotOptions1, PlotPreview1 })
        a->setEnabled(on.plotOutput);
    preProc_btn->setEnabled(on.preProcess);
    Proc_btn->setEnabled(on.process);
    Fit_btn->setEnabled(on.fit);
}
