#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class MainWindow;
class RecordingDialogs;

// Writes `count` seeded white-FM values times `scale`, one per line and in
// full precision, into the file `path`.
void writeWhiteFmFile(const QString& path, std::size_t count, std::uint32_t seed, double scale = 1e-11);

// Loads `path` through File > Load Data, the Load Data File dialog answered
// with Validate (the answer stays set for later loads).
void loadValidated(MainWindow& window, RecordingDialogs& dialogs, const QString& path);
