#pragma once

#include <QString>

// The folder of the installed help bundle, relative to the installed program's
// folder (bin/ → share/kestra/).
inline constexpr const char* kInstalledHelpFromProgram = "../share/kestra";

// The path of the help file `fileName` for a program in `programFolder`:
// beside the program, as in the build tree, else where an installed program
// finds it (share/kestra/ beside bin/). When neither holds the file, the path
// beside the program, which a "not found" message then names.
QString helpCollectionPath(const QString& programFolder, const QString& fileName);
