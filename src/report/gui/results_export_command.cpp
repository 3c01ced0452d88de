#include "report/gui/results_export_command.h"

#include "analysis/results_columns.h"
#include "analysis/workspace.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "common/message_titles.h"
#include "report/render/whole_files.h"

#include <QFileInfo>

#include <stdexcept>

void exportResults(CommandHost& host, const AnalysisWorkspace& ws, const FileFolders& folders)
{
    if (!ws.processed) {
        host.dialogs().message(QString::fromLatin1(kWarningTitle), QStringLiteral("You Must Process Before !!"));
        return;
    }
    const std::optional<SaveChoice> chosen = host.dialogs().saveFile(
        QStringLiteral("Export Results"), QString::fromLatin1(kResultsExportFilter), folders.report);
    if (!chosen)
        return;
    QString path = chosen->path;
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("tsv")) {
        suffix = chosen->filter.contains(QLatin1String("*.tsv")) ? QStringLiteral("tsv") : QStringLiteral("csv");
        path += QLatin1Char('.') + suffix;
    }
    const char separator = suffix == QLatin1String("tsv") ? '\t' : ',';
    const QString error = writeFileWhole(path, QByteArray::fromStdString(resultsDelimitedText(ws, separator)));
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}
