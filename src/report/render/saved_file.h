#pragma once

#include <QByteArray>
#include <QString>

// Writes `contents` to `path` whole or not at all: into a temporary file beside
// it, checked, then renamed over it, so a full disk or a lost drive never
// leaves half a file under the name. Returns the error text, which names the
// `kind` of file ("results file", "PNG picture"), the path and the system's
// reason; empty on success.
QString saveFileContents(const QString& path, const QByteArray& contents, const QString& kind);
