#include "Pictures.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QPixmap programPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, QColor(0x8c, 0x2f, 0x12));
    shade.setColorAt(1, QColor(0x3a, 0x12, 0x08));
    p.setPen(QPen(QColor(0x1c, 0x08, 0x03), size / 32.0));
    p.setBrush(shade);
    p.drawRoundedRect(box, size * 0.16, size * 0.16);
    // A cross-hair over a stylised "S": a front end for shooting bots.
    const QPointF centre = box.center();
    p.setPen(QPen(QColor(0xe8, 0xb0, 0x4a), size / 14.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, size * 0.30, size * 0.30);
    const qreal inner = size * 0.14, outer = size * 0.42;
    p.drawLine(QPointF(centre.x(), centre.y() - outer), QPointF(centre.x(), centre.y() - inner));
    p.drawLine(QPointF(centre.x(), centre.y() + inner), QPointF(centre.x(), centre.y() + outer));
    p.drawLine(QPointF(centre.x() - outer, centre.y()), QPointF(centre.x() - inner, centre.y()));
    p.drawLine(QPointF(centre.x() + inner, centre.y()), QPointF(centre.x() + outer, centre.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xe4, 0xc8));
    p.drawEllipse(centre, size * 0.06, size * 0.06);
    return pixmap;
}

namespace {

// Draws the picture at the size asked for, when it is asked for: a window whose icon is never shown
// never draws it.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        if (side > 0)
            painter->drawPixmap(rect.topLeft(), programPicture(side));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return side > 0 ? programPicture(side) : QPixmap();
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 48, 64, 128})
            sizes.append(QSize(side, side));
        return sizes;
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
};

} // namespace

QIcon programIcon() {
    return QIcon(new ProgramIconEngine);
}
