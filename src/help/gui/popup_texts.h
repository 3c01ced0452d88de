#pragma once

#include <QHash>
#include <QString>

// The popup texts of the help bundle's CSHelp.txt, by help-context number.
//
// A topic starts at a line ".topic <number>" and runs to the next one; blank
// lines separate its paragraphs, and the lines of a paragraph are joined with
// a space. Lines before the first topic and lines starting with ";" are
// comments. Each text comes back as rich text, one <p> per paragraph, ready
// for QWhatsThis.
QHash<int, QString> parsePopupTexts(const QString& file);
