#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// An icon that stays legible on the application's window colour, whatever the
// desktop's palette: a picture that would vanish into the background (a black
// glyph on a dark toolbar) is drawn with a halo of the opposite lightness
// around it. Pictures that stand out already are left as they are. The
// palette is read each time the icon is drawn, so a change of desktop theme
// reaches icons made before it.
QIcon legibleIcon(const QIcon& icon);

// `picture` as it is, or with the halo when it would not stand out from `background`.
QPixmap legibleOn(const QPixmap& picture, const QColor& background);
