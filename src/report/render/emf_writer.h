#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>

class QPaintDevice;

// Draws a picture into an Enhanced Metafile (EMF), the vector format that
// office programs paste and embed. `paint` opens a painter on the device it is
// given, `size` pixels at 96 dots per inch; lines, polygons, curves (as
// polylines), text and images become EMF records. The result is the file's
// bytes, or empty when the metafile could not be made.
QByteArray renderEmf(const QSize& size, const std::function<void(QPaintDevice&)>& paint);
