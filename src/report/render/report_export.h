#pragma once

#include "report/render/prepared_report.h"

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// Exports of a prepared report. Each returns an error text, empty on success.

// All sheets in one PDF file, with vector text and figures; creator "Kestra".
QString exportPdf(const PreparedReport& report, const QString& path);

// Resolution of the picture exports: the sheet at 1 : 1 on a usual screen.
inline constexpr double kExportImageDpi = 96.0;

// The file names of a per-sheet export: the path itself for a single sheet,
// otherwise "<name>_<sheet number>.<suffix>" beside it.
QStringList sheetFileNames(const QString& path, int sheetCount);

// Writes the content of one sheet's file into `file`; returns why it could
// not, empty on success.
using SheetWriter = std::function<QString(const Sheet& sheet, int index, QIODevice& file)>;

// Writes one file per sheet, named by sheetFileNames, through `write`: all
// sheets or none, each file replaced only after every one was written whole
// (see writeFilesWhole). Returns the error text, empty on success.
QString writeSheetFiles(const PreparedReport& report, const QString& path, const SheetWriter& write);

// One picture per sheet; `format` is "PNG", "JPEG" or "BMP".
QString exportImages(
    const PreparedReport& report, const QString& path, const char* format, double dpi = kExportImageDpi);

// One GIF picture per sheet (256 colours, through giflib).
QString exportGif(const PreparedReport& report, const QString& path, double dpi = kExportImageDpi);

// One SVG file per sheet, sized in points.
QString exportSvg(const PreparedReport& report, const QString& path);

// One Enhanced Metafile (EMF) per sheet, sized at 96 dots per inch, with
// vector text, rules and figures.
QString exportEmf(const PreparedReport& report, const QString& path);

// One placeable Windows Metafile (WMF) per sheet, sized at 96 dots per inch,
// with vector text, rules and figures, for programs that do not read EMF.
QString exportWmf(const PreparedReport& report, const QString& path);

// The image of one sheet at `dpi`, white background.
QImage renderSheet(const Sheet& sheet, double dpi);

// All sheets in one HTML file, each an inline SVG (its texts stay text), with
// links to the first, previous, next and last sheet above each; creator
// "Kestra" in the page's metadata.
QString exportHtml(const PreparedReport& report, const QString& path);

// All sheets in one RTF file: every text and figure in a frame at its place on
// the page (texts as text, figures as JPEG pictures, rules as frame borders),
// one page per sheet; generator "Kestra".
QString exportRtf(const PreparedReport& report, const QString& path);
