#pragma once

#include "report/render/prepared_report.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The report file (".frp"): one prepared report, self-contained (the figures
// are stored in it), read back exactly as it was written.
//
// Layout, in QDataStream's big-endian encoding at a fixed stream version: the
// 13 bytes "KESTRA-REPORT", the format version (quint16), the sheet count; per
// sheet its size and item count; per item a kind byte and its fields. Texts
// and pictures are a byte count followed by the bytes (UTF-8 for texts); a
// picture's fields end with the format of its bytes (0, the only one: an SVG
// document) and the bytes.

inline constexpr quint16 kReportFormatVersion = 2;

// The outcome of reading a report: the report, or the message that says why
// the file was refused (for a "Kestra ERROR" box).
struct ReportReadResult {
    std::optional<PreparedReport> report;
    QString error;
};

QByteArray writeReport(const PreparedReport& report);

// Checks everything it reads; anything but a complete report file of format
// version kReportFormatVersion is refused, and nothing is returned.
// `name` is how the message names the file.
ReportReadResult readReport(const QByteArray& bytes, const QString& name);

// The file as a whole replaces any file of that name; returns the error text,
// empty on success.
QString saveReportFile(const PreparedReport& report, const QString& path);

ReportReadResult loadReportFile(const QString& path);
