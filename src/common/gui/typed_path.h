#pragma once

#include "common/gui/dialogs.h"

#include <QString>

#include <functional>

// The file a save dialog's answer means: the path as typed when
// `hasKnownType` says its name already carries a type the command writes,
// otherwise with the first file type of the chosen filter appended ("report2"
// with "PDF (*.pdf)" chosen gives "report2.pdf"), so that the file is written
// in the format the user picked and has the type the open dialogs look for.
QString typedPath(const SaveChoice& choice, const std::function<bool(const QString& path)>& hasKnownType);
