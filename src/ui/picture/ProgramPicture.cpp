/*
 * Draws the program's picture once, in lengths scaled by the side, and lets two canvases render
 * it. PainterCanvas turns each shape into QPainter calls on an image, and SvgCanvas writes each
 * shape as an SVG element. renderProgramPicture and programPictureSvg prepare their target, hand
 * drawProgramPicture the matching canvas and finish the output. Shapes come out in call order, so
 * later ones cover earlier ones in both outputs.
 */
#include "ProgramPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QXmlStreamWriter>
#include <initializer_list>
#include <utility>

void drawProgramPicture(PictureCanvas& canvas, qreal side) {
    // Every length is a fraction of side, so one drawing serves every size; at 256 the box starts
    // at 10.24 with width 235.52, corner radius 40.96 and edge width 8.
    const QRectF box(side * 0.04, side * 0.04, side * 0.92, side * 0.92);
    canvas.roundedBox(box, side * 0.16, QColor(0x8c, 0x2f, 0x12), QColor(0x3a, 0x12, 0x08),
                      QColor(0x1c, 0x08, 0x03), side / 32.0);
    // A cross-hair: a front end for shooting bots.
    const QPointF centre = box.center();
    const QColor gold(0xe8, 0xb0, 0x4a);
    const qreal width = side / 14.0;
    // At side 256 the ring has radius 76.8, and each arm runs from 35.84 to 107.52 out from the
    // centre, so the arms start inside the ring and end beyond it.
    canvas.ring(centre, side * 0.30, gold, width);
    const qreal inner = side * 0.14, outer = side * 0.42;
    canvas.stroke({centre.x(), centre.y() - outer}, {centre.x(), centre.y() - inner}, gold, width);
    canvas.stroke({centre.x(), centre.y() + inner}, {centre.x(), centre.y() + outer}, gold, width);
    canvas.stroke({centre.x() - outer, centre.y()}, {centre.x() - inner, centre.y()}, gold, width);
    canvas.stroke({centre.x() + inner, centre.y()}, {centre.x() + outer, centre.y()}, gold, width);
    // Drawn last, so it lies above every shape before it.
    canvas.dot(centre, side * 0.06, QColor(0xf4, 0xe4, 0xc8));
}

namespace {

class PainterCanvas : public PictureCanvas {
public:
    // Antialiasing is turned on once, for the painter's whole use by this canvas.
    explicit PainterCanvas(QPainter& painter) : p_(painter) { p_.setRenderHint(QPainter::Antialiasing); }
    void roundedBox(const QRectF& box, qreal radius, QColor from, QColor to, QColor edge,
                    qreal edgeWidth) override {
        QLinearGradient shade(box.topLeft(), box.bottomRight());
        shade.setColorAt(0, from);
        shade.setColorAt(1, to);
        // The pen is centred on the outline, so half the edge width lies outside box.
        p_.setPen(QPen(edge, edgeWidth));
        p_.setBrush(shade);
        p_.drawRoundedRect(box, radius, radius);
    }
    void ring(QPointF centre, qreal radius, QColor colour, qreal width) override {
        p_.setPen(QPen(colour, width));
        p_.setBrush(Qt::NoBrush);
        p_.drawEllipse(centre, radius, radius);
    }
    void stroke(QPointF from, QPointF to, QColor colour, qreal width) override {
        p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(from, to);
    }
    void dot(QPointF centre, qreal radius, QColor colour) override {
        // With no pen, the disc is exactly radius wide, unlike ring, whose stroke straddles its
        // radius.
        p_.setPen(Qt::NoPen);
        p_.setBrush(colour);
        p_.drawEllipse(centre, radius, radius);
    }

private:
    QPainter& p_;
};

class SvgCanvas : public PictureCanvas {
public:
    explicit SvgCanvas(QXmlStreamWriter& xml) : xml_(xml) {}
    void roundedBox(const QRectF& box, qreal radius, QColor from, QColor to, QColor edge,
                    qreal edgeWidth) override {
        // Each box gets its own numbered gradient id within this canvas, so two boxes in one
        // document do not clash.
        const QString id = QStringLiteral("shade%1").arg(++gradients_);
        xml_.writeStartElement(QStringLiteral("linearGradient"));
        xml_.writeAttribute(QStringLiteral("id"), id);
        // userSpaceOnUse makes x1 to y2 picture coordinates, so the gradient runs corner to corner
        // like the QLinearGradient in PainterCanvas.
        xml_.writeAttribute(QStringLiteral("gradientUnits"), QStringLiteral("userSpaceOnUse"));
        numbers({{"x1", box.left()}, {"y1", box.top()}, {"x2", box.right()}, {"y2", box.bottom()}});
        stop(QStringLiteral("0"), from);
        stop(QStringLiteral("1"), to);
        xml_.writeEndElement();
        xml_.writeEmptyElement(QStringLiteral("rect"));
        numbers({{"x", box.x()},
                 {"y", box.y()},
                 {"width", box.width()},
                 {"height", box.height()},
                 {"rx", radius},
                 {"ry", radius}});
        // Attributes written after writeEmptyElement belong to that element until the next element
        // starts, so pen has to follow straight after.
        xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("url(#%1)").arg(id));
        pen(edge, edgeWidth);
    }
    void ring(QPointF centre, qreal radius, QColor colour, qreal width) override {
        // circle only opens the element; the fill and stroke attributes written next are added to
        // it.
        circle(centre, radius);
        xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        pen(colour, width);
    }
    void stroke(QPointF from, QPointF to, QColor colour, qreal width) override {
        xml_.writeEmptyElement(QStringLiteral("line"));
        numbers({{"x1", from.x()}, {"y1", from.y()}, {"x2", to.x()}, {"y2", to.y()}});
        pen(colour, width);
        xml_.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    }
    void dot(QPointF centre, qreal radius, QColor colour) override {
        circle(centre, radius);
        xml_.writeAttribute(QStringLiteral("fill"), colour.name());
    }

private:
    void numbers(std::initializer_list<std::pair<const char*, qreal>> attributes) {
        // Six significant digits keep the document short while writing values such as 10.24 or
        // 76.8 exactly.
        for (const auto& [name, value] : attributes)
            xml_.writeAttribute(QLatin1String(name), QString::number(value, 'g', 6));
    }
    void pen(QColor colour, qreal width) {
        // QColor::name gives #rrggbb, without alpha.
        xml_.writeAttribute(QStringLiteral("stroke"), colour.name());
        numbers({{"stroke-width", width}});
    }
    void stop(const QString& offset, QColor colour) {
        xml_.writeEmptyElement(QStringLiteral("stop"));
        xml_.writeAttribute(QStringLiteral("offset"), offset);
        xml_.writeAttribute(QStringLiteral("stop-color"), colour.name());
    }
    void circle(QPointF centre, qreal radius) {
        xml_.writeEmptyElement(QStringLiteral("circle"));
        numbers({{"cx", centre.x()}, {"cy", centre.y()}, {"r", radius}});
    }

    QXmlStreamWriter& xml_;
    int gradients_ = 0;
};

} // namespace

QImage renderProgramPicture(int side) {
    // A new image's pixels are not initialised, hence the transparent fill before painting.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    drawProgramPicture(canvas, side);
    return image;
}

QByteArray programPictureSvg(int side) {
    QByteArray svg;
    QXmlStreamWriter xml(&svg);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    // Width, height and view box share one number, so one drawing unit is one pixel at the nominal
    // size.
    const QString length = QString::number(side);
    xml.writeAttribute(QStringLiteral("width"), length);
    xml.writeAttribute(QStringLiteral("height"), length);
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %1").arg(length));
    SvgCanvas canvas(xml);
    drawProgramPicture(canvas, side);
    xml.writeEndElement();
    xml.writeEndDocument();
    return svg;
}

QList<int> programPictureSizes() {
    // Each size becomes one PNG in the icon installer; the SVG is made separately.
    return {16, 22, 24, 32, 48, 64, 128, 256};
}
