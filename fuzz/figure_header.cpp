/*
 * Puts the header before a body and cuts it off again; a figure shorter than the header yields an
 * empty body.
 */
#include "figure_header.h"

#include <QtEndian>

QByteArray figureWithHeader(const QByteArray& body)
{
    QByteArray figure("QPIC");
    const quint16 checksum = qToBigEndian(qChecksum(QByteArrayView(body)));
    figure.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    figure.append(body);
    return figure;
}

QByteArray figureBody(const QByteArray& figure)
{
    return figure.mid(kFigureHeaderBytes);
}
