#pragma once

#include <QByteArray>

// A stored figure (QPicture's byte format) is the tag "QPIC", a 16-bit
// big-endian checksum, then the body: format version, bounding rectangle,
// record count and the drawing records. The checksum is Qt's qChecksum
// (CRC-16, ISO 3309) over the body, and QPicture refuses a figure whose
// checksum does not match.

inline constexpr int kFigureHeaderBytes = 6;

// The figure of `body`, with its tag and the body's checksum.
QByteArray figureWithHeader(const QByteArray& body);

// The body of a figure: its bytes after the checksum.
QByteArray figureBody(const QByteArray& figure);
