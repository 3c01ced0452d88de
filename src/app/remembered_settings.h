#pragma once

#include "analysis/gui/curve_commands.h"
#include "chart/gui/chart_options.h"
#include "common/gui/file_folders.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class QSettings;

// What the window carries from one session to the next. The analysis settings
// (τ₀, confidence, the options of each command) and the charts' own titles are
// not part of it: every load starts from their defaults.
struct RememberedSettings {
    FileFolders folders;
    QStringList recentFiles; // the most recent first
    QByteArray windowGeometry; // QWidget::saveGeometry
    QByteArray logSplitterState; // QSplitter::saveState
    CurveColours curveColours;
    ChartOptions sigmaTauChart;
    ChartOptions dataChart;
    ChartOptions spectrumChart;

    bool operator==(const RememberedSettings&) const = default;
};

inline constexpr int kRecentFileCount = 8;

// The program's settings store: QSettings' native format in the user's
// configuration folder (~/.config/Kestra/Kestra.conf).
std::unique_ptr<QSettings> openProgramSettings();

// The settings in `settings`; what they lack, and the charts' titles, are taken from `defaults`.
RememberedSettings readRememberedSettings(const QSettings& settings, const RememberedSettings& defaults);
void writeRememberedSettings(QSettings& settings, const RememberedSettings& remembered);

// `recent` with `path` moved or added to the front, at most kRecentFileCount long.
QStringList withRecentFile(QStringList recent, const QString& path);
