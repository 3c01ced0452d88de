#pragma once

#include <QString>

// A data file's modification time as the report prints it: the system's short
// date and long time (without its time zone), the time left out at exactly
// midnight.
QString fileDateText(const QString& path);
