#include "cli/figures/figures_module_loader.h"

#include <QLibrary>

#include <filesystem>
#include <stdexcept>
#include <string>

WriteFigureFilesFunction* loadFiguresModule()
{
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path folder = executable.parent_path();
    std::string tried;
    for (const std::filesystem::path& candidate :
        { folder / KESTRA_FIGURES_MODULE, folder / KESTRA_FIGURES_MODULE_FROM_BIN / KESTRA_FIGURES_MODULE }) {
        const std::filesystem::path path = candidate.lexically_normal();
        if (!std::filesystem::is_regular_file(path)) {
            tried.append(" ").append(path.string());
            continue;
        }
        // Never unloaded, as Qt's widgets keep state until the program ends:
        // the hint keeps the module's code mapped when Qt releases the
        // library at exit. The QLibrary lives as long as the program, and is
        // released at its end like every other object.
        static QLibrary library;
        library.setFileName(QString::fromStdString(path.string()));
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto* write = reinterpret_cast<WriteFigureFilesFunction*>(library.resolve(kWriteFigureFilesSymbol)))
            return write;
        throw std::runtime_error(
            "cannot load the figures module " + path.string() + ": " + library.errorString().toStdString());
    }
    throw std::runtime_error("the figures module is missing (looked for" + tried + ")");
}
