// The Load Data command: a file from the open dialog, a drop or the command
// line is scanned, the user chooses a column and rows in the Load Data File
// dialog, and the values read become the workspace's raw data.

#include "analysis/basic_statistics.h"
#include "app/main_window.h"
#include "app/window_progress_sink.h"
#include "common/app_texts.h"
#include "common/message_titles.h"
#include "import/data_file_scan.h"
#include "import/data_file_texts.h"
#include "import/gui/file_date_text.h"
#include "import/gui/load_dialog.h"
#include "import/load_log.h"
#include "import/read_data_column.h"
#include "import/separator_text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>

#include <filesystem>

namespace {

const QString kOpenFilter = QStringLiteral("Data Files (*.dat *.DAT);;Text Files (*.txt *.TXT);;All Files (*)");

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

std::filesystem::path fileSystemPath(const std::string& path)
{
    return std::filesystem::path(path);
}

QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

void TForm1::LoadData1Click(bool fromDropTarget)
{
    showPage(WelcomePage);
    startBanner();
    QString chosenFolder;
    if (!fromDropTarget) {
        const std::optional<QString> chosen = dialogs_->openFile(QString(), kOpenFilter, openFolder_);
        if (!chosen)
            return;
        ws_.file_name = chosen->toStdString();
        chosenFolder = QFileInfo(*chosen).absolutePath();
    }
    const QString path = fromStd(ws_.file_name);
    ws_.file_date = fileDateText(path).toStdString();
    setStatusText(0, QStringLiteral("Loading a Data file"));
    ws_.raw_data.clear();
    setProgressLabel(QStringLiteral(" Scanning File "));

    WindowProgressSink progress(*this);
    setHourglass();
    const DataFileScan scan = ScanDataFile(fileSystemPath(ws_.file_name), decimalSeparator_, progress);
    decimalSeparator_ = scan.decimalSeparator; // a switch stays, whatever follows
    setArrow();
    if (scan.failed()) {
        dialogs_->message(QString::fromLatin1(kErrorTitle), fromStd(scan.error));
        return;
    }

    LoadChoice choice;
    {
        TForm4 dialog(this, path, fromStd(ws_.file_date), scan, decimalSeparator_);
        dialogs_->showModal(dialog);
        choice = dialog.choice();
    }
    if (!choice.validated)
        return;

    setProgressLabel(QStringLiteral(" Reading File "));
    setHourglass();
    const DataColumnRead read = ReadDataColumn(fileSystemPath(ws_.file_name), choice, decimalSeparator_, progress);
    if (read.failed()) {
        setArrow();
        dialogs_->message(QString::fromLatin1(kErrorTitle), fromStd(read.error));
        return;
    }
    ws_.raw_data.assign(read.values);
    ws_.column_no = choice.column;
    ws_.loaded_length = static_cast<long>(read.values.size());
    setProgress(0);
    setProgressLabel(QString());

    if (ws_.raw_data.empty() || ws_.column_no < 1 || ws_.loaded_length < 1) {
        setArrow();
        appendLog(QString::fromLatin1(kDataIsEmpty));
        return;
    }
    ws_.preprocessed = ws_.bars_computed = ws_.processed = ws_.fitted = false;
    SetCommandStage(1);
    setArrow();
    setStatusText(0, QStringLiteral("File Load is OK !"));
    setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" :  ") + path);

    clearLog();
    for (const std::string& line : loadLogLines(ws_.file_name, ws_.column_no, ws_.loaded_length, mean(read.values)))
        appendLog(fromStd(line));

    const char separator = decimalSeparator_;
    Edit1->setText(fromStd(fixedText(1.0, 2, separator)));
    Edit2->setText(fromStd(fixedText(0.0, 2, separator)));
    Edit3->setText(fromStd(fixedText(1.0, 2, separator)));
    Edit4->setText(fromStd(fixedText(-0.5, 2, separator)));
    Edit8->setText(fromStd(fixedText(0.683, 3, separator)));

    if (!chosenFolder.isEmpty())
        openFolder_ = saveFolder_ = chosenFolder;
}

void TForm1::DropFileTarget1Drop(const QStringList& files)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (files.size() > 1) {
        dialogs_->message(QString::fromLatin1(kWarningTitle), QStringLiteral("Only one file please!!"));
        return;
    }
    if (files.isEmpty())
        return;
    ws_.file_name = files.front().toStdString();
    LoadData1Click(true);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    }
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    event->acceptProposedAction();
    runCommand([this, files] { DropFileTarget1Drop(files); });
}
