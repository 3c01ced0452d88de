#pragma once

#include <QString>

// Where the window's file dialogs start: the open dialogs (data files,
// reports) and the save dialog. A successful load moves both to its folder.
struct FileFolders {
    QString open;
    QString save;
};
