#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

// The program's picture is drawn once, in drawProgramPicture(), onto a canvas that knows four shapes. The
// window icon paints it with QPainter; the installed icons are the same drawing as PNG files and as SVG, so
// the menu entry and the window always show one picture.
class PictureCanvas {
public:
    virtual ~PictureCanvas() = default;
    // A rounded box filled with a gradient running from its top-left corner to its bottom-right.
    virtual void roundedBox(const QRectF& box, qreal radius, QColor from, QColor to, QColor edge,
                            qreal edgeWidth) = 0;
    virtual void ring(QPointF centre, qreal radius, QColor colour, qreal width) = 0;
    // A straight stroke with round ends.
    virtual void stroke(QPointF from, QPointF to, QColor colour, qreal width) = 0;
    virtual void dot(QPointF centre, qreal radius, QColor colour) = 0;
};

void drawProgramPicture(PictureCanvas& canvas, qreal side);

// The picture as a transparent square image `side` pixels wide.
QImage renderProgramPicture(int side);

// The picture as an SVG document drawn on a `side` by `side` view box.
QByteArray programPictureSvg(int side);

// The square sizes the picture is offered and installed in (the hicolor theme's sizes).
QList<int> programPictureSizes();
