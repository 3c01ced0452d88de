#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Text measures of the report, in points, taken at a fine reference resolution
// so that layout does not depend on the screen or the output device.

// Space between a text box's edge and its text, in points.
inline constexpr double kTextPadding = 1.5;

QFont reportFont(const QString& family, double pointSize, bool bold);

// Distance between the baselines of two lines, in points.
double lineSpacing(const QFont& font);

// Width of `text` in points.
double textWidth(const QFont& font, const QString& text);

// The lines of `text` wrapped at word boundaries to `width` points; a word wider
// than the width is broken between characters. Line feeds end lines; spaces at
// the start of a line (indents) are kept, a space where a line is wrapped is not.
QStringList wrapText(const QString& text, const QFont& font, double width);
