#pragma once

#include <QString>

// The path of the help file `fileName` for a program in `programFolder`:
// beside the program, as in the build tree, else where the installed program
// finds it (share/kestra/ beside bin/). When neither holds the file, the path
// beside the program, which a "not found" message then names.
QString helpCollectionPath(const QString& programFolder, const QString& fileName);
