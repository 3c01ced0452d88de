#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// Kestra's picture: a log-log sigma-tau curve with error bars, white FM falling
// as τ^−1/2 into a flicker floor, the bars widening towards long averaging times.
void drawSigmaTauPicture(QPainter& painter, const QRect& area);

// The same picture as a square pixmap (window icon, About box).
QPixmap programIcon(int size);
