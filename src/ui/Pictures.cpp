/*
 * Turns the rendered program picture into pixmaps of a given square size, and wraps it in an icon
 * whose engine renders each size only when Qt asks for it, rather than storing prepared pixmaps.
 * Every engine method works from the smaller side of the rectangle or size it gets, so each result
 * is square. availableSizes reports the sizes from programPictureSizes, each as a square.
 */
#include "Pictures.h"

#include "ProgramPicture.h"

#include <QIconEngine>
#include <QPainter>
#include <algorithm>

QPixmap programPicture(int size) {
    return QPixmap::fromImage(renderProgramPicture(size));
}

namespace {

// Draws the picture at the size asked for, when it is asked for: a window whose icon is never shown
// never draws it.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // A 48 x 32 rectangle gets a 32 x 32 picture at its top-left corner. A rectangle with no
        // area draws nothing.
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
        for (int side : programPictureSizes())
            sizes.append(QSize(side, side));
        return sizes;
    }
    // The engine has no fields, so a fresh engine is a complete copy.
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
};

} // namespace

QIcon programIcon() {
    return QIcon(new ProgramIconEngine);
}
