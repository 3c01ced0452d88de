/*
 * Writes noise files and loads them through the window's own command, with the dialog answers set
 * before the action is triggered.
 */
#include "load_helpers.h"

#include "app/main_window.h"
#include "import/gui/load_data_dialog.h"
#include "recording_dialogs.h"
#include "support/random_series.h"

#include <QAction>
#include <QPushButton>

#include <fstream>

void writeWhiteFmFile(const QString& path, std::size_t count, std::uint32_t seed, double scale)
{
    std::ofstream out(path.toStdString());
    // Seventeen significant digits let a double read back as exactly the same value.
    out.precision(17);
    for (double v : whiteNoise(count, seed))
        out << scale * v << '\n';
}

void loadValidated(MainWindow& window, RecordingDialogs& dialogs, const QString& path)
{
    dialogs.answerModal = [](QDialog& d) {
        static_cast<LoadDataDialog&>(d).validateButton->click();
        return d.result();
    };
    dialogs.nextOpenFile = path;
    window.actions().loadData->trigger();
}
