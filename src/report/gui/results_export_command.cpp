#include "report/gui/results_export_command.h"

#include "analysis/results_columns.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "common/gui/typed_path.h"
#include "common/message_titles.h"
#include "report/render/whole_files.h"
#include "workspace/workspace.h"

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
    const auto suffixOf = [](const QString& path) { return QFileInfo(path).suffix().toLower(); };
    const QString path = typedPath(*chosen, [&suffixOf](const QString& typed) {
        return suffixOf(typed) == QLatin1String("csv") || suffixOf(typed) == QLatin1String("tsv");
    });
    const char separator = suffixOf(path) == QLatin1String("tsv") ? '\t' : ',';
    const QString error = writeFileWhole(path, QByteArray::fromStdString(resultsFileText(ws, separator)));
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}
