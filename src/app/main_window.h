#pragma once

#include "analysis/workspace.h"
#include "chart/gui/analysis_charts.h"
#include "common/gui/dialogs.h"
#include "report/render/prepared_report.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class ColourSwatch;
class ContextHelp;
class HelpRouter;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolBar;
class AnalogClock;
class KestraChart;
class QCPGraph;
class ScrollingBanner;
class TSplash;

// The main window: control column, plot notebook with the analysis charts, log
// pane and status bar, the services that every command uses on them, and the
// one AnalysisWorkspace.
class TForm1 : public QMainWindow, public AnalysisCharts {
    Q_OBJECT

public:
    // The notebook's pages by index.
    enum Page { SigmaTauPage = 0, DataPage = 1, WelcomePage = 2, SpectrumPage = 3 };

    // `dialogs` answers every dialog a command opens; null means the real Qt dialogs.
    explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The splash window that FormShow takes down after its wait, and the data file
    // named on the command line, which Load Data reads after that wait.
    void setSplash(TSplash* splash);
    void setStartUpDataFile(const QString& path) { startUpDataFile_ = path; }
    const QString& startUpDataFile() const { return startUpDataFile_; }

    // The program-wide decimal separator of edit boxes, the preview grid and
    // data files: the system's at start-up; a data-file scan may switch it.
    char decimalSeparator() const { return decimalSeparator_; }
    void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    AnalysisWorkspace& workspace() { return ws_; }
    const AnalysisWorkspace& workspace() const { return ws_; }

    // --- services for the commands -------------------------------------------
    void appendLog(const QString& line);
    void clearLog();
    QStringList logLines() const;
    // Panel 0 tells what is happening, panel 1 the next step; repainted at once.
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    void setProgress(int percent);
    void setProgressLabel(const QString& text);
    void showPage(Page page);
    int currentPage() const;
    void setHourglass();
    void setArrow();
    void letMessagesRun();
    // The welcome page's banner: start (from its first step) and stop.
    void startBanner();
    void stopBanner();
    const ScrollingBanner* banner() const { return LMDScrollText1; }
    void SetCommandStage(int stage);
    int commandStage() const { return stage_; }

    // Files dropped on the window: one is loaded, several are refused.
    void DropFileTarget1Drop(const QStringList& files);

    // Runs one command: an exception that stops it is shown in the application's
    // error box, the cursor goes back to the arrow, and the program goes on. A
    // command that is started while another one runs (the long loops let window
    // messages run) is refused.
    void runCommand(const std::function<void()>& command);
    bool commandRunning() const { return commandRunning_; }

    // --- the commands' controls, for SetCommandStage and the tests ----------
    QAction* LoadData1 = nullptr;
    QAction* LoadReport1 = nullptr;
    QAction* SaveResults1 = nullptr;
    QAction* Printreport1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* CopyAs1 = nullptr;
    QAction* CopyAsBitMap1 = nullptr;
    QAction* PlotOptions1 = nullptr;
    QAction* PlotPreview1 = nullptr;
    QAction* HelpIndex1 = nullptr;
    QAction* dxBarButton1 = nullptr;
    QAction* dxBarButton3 = nullptr;
    QAction* dxBarButton2 = nullptr;
    QAction* About1 = nullptr;
    QToolBar* MainToolBar = nullptr;

    // Help: the router answers every help request from the help bundle; the
    // context help finds a control's number for F1, right click and What's this?.
    HelpRouter* HelpRouter1 = nullptr;
    ContextHelp* WhatsThis1 = nullptr;

    // "PreProcess" group.
    QCheckBox* CheckBox1 = nullptr; // "Multiply by c ="
    QLineEdit* Edit1 = nullptr; // factor c
    QCheckBox* CheckBox2 = nullptr; // "Add a Constant a ="
    QLineEdit* Edit2 = nullptr; // constant a
    QCheckBox* CheckBox3 = nullptr; // "Remove Outliers"
    QCheckBox* Freq_dom_chkbx_ = nullptr; // "Frequency Domain"
    QPushButton* preProc_btn = nullptr;

    // "Process" group.
    QCheckBox* Phase2Freq_chkbx_ = nullptr;
    QCheckBox* Relative_Chkbx = nullptr;
    QLineEdit* Edit3 = nullptr; // Tau(0)
    QLineEdit* Edit8 = nullptr; // Confidence
    QCheckBox* CheckBox6 = nullptr; // ADEV
    QCheckBox* CheckBox7 = nullptr; // MDEV
    QCheckBox* CheckBox8 = nullptr; // TDEV
    QCheckBox* CheckBox4 = nullptr; // HDEV
    QCheckBox* CheckBox9 = nullptr; // Error Bar
    ColourSwatch* Shape1 = nullptr; // ADEV colour
    ColourSwatch* Shape2 = nullptr; // MDEV colour
    ColourSwatch* Shape3 = nullptr; // TDEV colour
    ColourSwatch* Shape4 = nullptr; // HDEV colour
    QComboBox* NoiseType_Comb_ = nullptr;
    QPushButton* Proc_btn = nullptr;

    // "Fit with a Line" group.
    QCheckBox* CheckBox10 = nullptr; // "Fixed Slope = "
    QLineEdit* Edit4 = nullptr; // fixed slope
    QLineEdit* Edit5 = nullptr; // points left out at the start
    QLineEdit* Edit6 = nullptr; // points left out at the end
    QCheckBox* Showline_chkbx_ = nullptr; // "Show the Line"
    ColourSwatch* Shape5 = nullptr; // fit line colour
    QPushButton* Fit_btn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void Exit1Click();
    void About1Click();
    void HelpIndex1Click();
    void dxBarButton1Click();
    void dxBarButton3Click();
    // Load Data: from the open dialog, or for the file already named in the
    // workspace (a drop or the command line) when `fromDropTarget`.
    void LoadData1Click(bool fromDropTarget);

    void connectPlotControls();
    void connectCommands();
    void PerProcess_btn_Click();
    void NoiseType_Comb_Change(int index);
    void Freq_dom_chkbx_Click();
    void Process_btn_Click();
    void Fit_btn_Click();
    void Showline_chkbx_Click();
    // The sigma-tau chart's curves as the check boxes and swatches set them.
    SigmaTauStyle sigmaTauStyle() const;
    void CheckBox6Click();
    void CheckBox9Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox4Click();
    // MDEV, TDEV and HDEV alike: `series` from `values` as `box` and `swatch`
    // set it, once the current data are processed.
    void redrawProcessedCurve(
        QCPGraph* series, const NamedVector& values, const QCheckBox* box, const ColourSwatch* swatch);
    void Shape1MouseDown();
    void Shape2MouseDown();
    void Shape3MouseDown();
    void Shape4MouseDown();
    void Shape5MouseDown();
    // Asks for a new colour for `swatch`; false when the user cancels.
    bool chooseSwatchColour(ColourSwatch* swatch);
    // A new colour for `swatch` and the curve it colours.
    void recolourCurve(ColourSwatch* swatch, QCPGraph* series);

    // The report of the current analysis: the template filled from the
    // workspace, the controls and the charts, prepared into sheets.
    PreparedReport prepareResultsReport();
    void showReport(PreparedReport report);
    void Printreport1Click();
    void SaveResults1Click();
    void LoadReport1Click();

    // The plot on the page shown; none on the welcome page.
    KestraChart* currentChart() const;
    void PrintSetup1Click();
    void CopyAs1Click();
    void CopyAsBitMap1Click();
    void PlotOptions1Click();
    void PlotPreview1Click();

    // Runs `handler` through runCommand whenever `sender` emits `signal`.
    template <typename Sender, typename Signal>
    void bindCommand(Sender* sender, Signal signal, void (TForm1::*handler)())
    {
        connect(sender, signal, this, [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    }

    void createActions();
    void createMenus();
    QWidget* createControlColumn();
    QWidget* createDisplayArea();
    QWidget* createWelcomePage();
    void createStatusBar();

    AnalysisWorkspace ws_;
    std::unique_ptr<Dialogs> dialogs_;
    QPointer<TSplash> splash_;
    QString startUpDataFile_;
    char decimalSeparator_;
    QString openFolder_; // where the file dialogs start
    QString saveFolder_;
    int stage_ = 0;
    bool shown_ = false;
    bool commandRunning_ = false;
    bool closeRequested_ = false;
    bool chartsPrintProportional_ = false; // set by the first Print Plot

    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* statusPanels_[2] = { nullptr, nullptr };
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ScrollingBanner* LMDScrollText1 = nullptr;
    AnalogClock* OvcClock1 = nullptr;
};
