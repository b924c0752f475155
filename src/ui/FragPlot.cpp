/*
 * Draws each line's points into a plot rectangle, scaled so that every point and the value zero
 * fit, with labelled horizontal grid lines at the left and the line names in a key on the right.
 * paintEvent maps data points to pixels through one lambda and hands it to stepPath or markedPath,
 * chosen by the flag that setLines stores. Margins are measured from the widget's font, so the
 * plot grows and shrinks with the widget. Nothing but the background is drawn when the space left
 * for the plot is under 20 pixels either way.
 */
#include "FragPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Colours told apart also by those who confuse red and green.
const QList<QColor> Colours{QColor(0x00, 0x72, 0xb2), QColor(0xe6, 0x9f, 0x00), QColor(0x00, 0x9e, 0x73),
                            QColor(0xcc, 0x79, 0xa7), QColor(0x56, 0xb4, 0xe9), QColor(0xd5, 0x5e, 0x00),
                            QColor(0xf0, 0xe4, 0x42), QColor(0x88, 0x88, 0x88)};

// Frags change at an obituary and hold until the next: steps, not slopes. A long match has far more
// obituaries than the plot has pixels, so the steps within one pixel column are drawn as the one upright
// stroke they make on screen: from the lowest to the highest value there, ending at the last.
template <typename At> QPainterPath stepPath(const QList<QPoint>& points, const At& at, double right) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    QPointF first = at(points.first());
    path.moveTo(first);
    double y = first.y();
    // Each pass takes one point and absorbs the later points in the same pixel column. For
    // example, if the current y is 100 and one column holds the pixel ys 80, 120 and 90, then low
    // is 80, high is 120 and last is 90. All of the column's strokes are drawn at the x of its
    // first point.
    for (qsizetype k = 1; k < points.size();) {
        const QPointF pt = at(points[k]);
        const double column = std::floor(pt.x());
        double low = std::min(y, pt.y()), high = std::max(y, pt.y()), last = pt.y();
        for (++k; k < points.size(); ++k) {
            const QPointF next = at(points[k]);
            if (std::floor(next.x()) != column)
                break;
            low = std::min(low, next.y()), high = std::max(high, next.y()), last = next.y();
        }
        path.lineTo(QPointF(pt.x(), y));
        // The full span is drawn only when the column's values leave the range between the old and
        // new value. Since y=100 is not below last=90, the path runs to 120, then to 80, then
        // settles at 90. A single point never takes this branch.
        if (low < std::min(y, last) || high > std::max(y, last)) {
            path.lineTo(QPointF(pt.x(), y < last ? low : high));
            path.lineTo(QPointF(pt.x(), y < last ? high : low));
        }
        path.lineTo(QPointF(pt.x(), last));
        y = last;
    }
    // The final value holds until the right edge, which is the pixel x of the largest x in any
    // line.
    path.lineTo(QPointF(right, y));
    return path;
}

// One value per point, joined straight, each marked.
template <typename At> QPainterPath markedPath(const QList<QPoint>& points, const At& at) {
    QPainterPath path;
    for (qsizetype k = 0; k < points.size(); ++k) {
        const QPointF pt = at(points[k]);
        if (k == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        // addEllipse adds its own closed subpath, so moveTo brings the current position back to
        // the point's centre, where the next segment must start.
        path.addEllipse(pt, 3, 3), path.moveTo(pt);
    }
    return path;
}

} // namespace

FragPlot::FragPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FragPlot"));
    setAccessibleName(QStringLiteral("Frags over the match"));
}

// The lines are stored as given. update() only schedules a repaint, so several calls in a row draw
// once.
void FragPlot::setLines(const QList<Line>& lines, const QString& xTitle, const QString& yTitle, bool steps) {
    lines_ = lines;
    steps_ = steps;
    xTitle_ = xTitle;
    yTitle_ = yTitle;
    update();
}

void FragPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = fontMetrics();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // The ranges start at minX..minX+1 on x and 0..1 on y and can only widen. That keeps both
    // divisors in `at` at 1 or more, keeps zero on the y axis, and stops a single point or an
    // empty plot from dividing by zero.
    int minX = lines_.isEmpty() || lines_.first().points.isEmpty() ? 0 : lines_.first().points.first().x();
    int maxX = minX + 1, minY = 0, maxY = 1;
    int keyWidth = 0;
    for (const Line& line : lines_) {
        for (const QPoint& pt : line.points) {
            minX = std::min(minX, pt.x()), maxX = std::max(maxX, pt.x());
            minY = std::min(minY, pt.y()), maxY = std::max(maxY, pt.y());
        }
        // The key is sized for the bold name with " (you)" added, even for other players. The
        // extra 36 pixels cover the swatch, which runs from 12 to 28 right of the plot, and the
        // gap before the text at 32.
        keyWidth = std::max(keyWidth, bold.horizontalAdvance(line.name + QStringLiteral(" (you)")) + 36);
    }
    // The left margin fits a four-character y label such as "-000". The top margin leaves room for
    // the y title, and the bottom margin for two text rows: the x range labels and the x title.
    const QRect plot = rect().adjusted(fm.horizontalAdvance(QStringLiteral("-000")) + 12, fm.height() + 6,
                                       -(keyWidth + 12), -(2 * fm.height() + 8));
    if (plot.width() < 20 || plot.height() < 20)
        return;
    const auto at = [&](QPoint v) {
        return QPointF(plot.left() + double(v.x() - minX) / (maxX - minX) * plot.width(),
                       plot.bottom() - double(v.y() - minY) / (maxY - minY) * plot.height());
    };
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(plot);
    p.setPen(palette().color(QPalette::Text));
    // There are about five ticks. For example, with y from 0 to 12 the step is 2 and the ticks are
    // 0, 2, …, 12. minY is never above zero, so the first tick is never below it.
    const int step = std::max(1, (maxY - minY) / 5);
    for (int y = minY - minY % step; y <= maxY; y += step) {
        if (y < minY)
            continue;
        const QPointF left = at(QPoint(minX, y));
        p.drawText(QRectF(0, left.y() - fm.height() / 2.0, plot.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(y));
        // The dotted grid pen is set after each label and the text pen is restored, so the next
        // label keeps the text colour.
        p.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        p.drawLine(left, at(QPoint(maxX, y)));
        p.setPen(palette().color(QPalette::Text));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), fm.height()), Qt::AlignLeft,
               QString::number(minX));
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), fm.height()), Qt::AlignRight,
               QString::number(maxX));
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + fm.height(), plot.width(), fm.height()),
               Qt::AlignHCenter, xTitle_);
    p.drawText(QRect(0, 0, width(), fm.height() + 2), Qt::AlignLeft, yTitle_);

    int keyY = plot.top();
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Other lines cycle through the eight colours by their index in lines_. The own line still
        // uses up its index, so a line's colour depends on its position, not on what comes before
        // it.
        const QColor colour = line.own ? palette().color(QPalette::Highlight) : Colours[i % Colours.size()];
        QPen pen(colour, line.own ? 3.5 : 1.5);
        p.setPen(pen);
        p.drawPath(steps_ ? stepPath(line.points, at, at(QPoint(maxX, 0)).x()) : markedPath(line.points, at));
        // The key swatch is drawn with the line's own pen before the pen changes to text, and it
        // is centred on the name's row.
        p.drawLine(QPointF(plot.right() + 12, keyY + fm.height() / 2.0),
                   QPointF(plot.right() + 28, keyY + fm.height() / 2.0));
        p.setPen(palette().color(QPalette::Text));
        QFont font = p.font();
        // Bold is switched on only for the own name and off again afterwards, so the next key
        // entry starts from the normal font.
        font.setBold(line.own);
        p.setFont(font);
        p.drawText(QPoint(plot.right() + 32, keyY + fm.ascent()),
                   line.own ? line.name + QStringLiteral(" (you)") : line.name);
        font.setBold(false);
        p.setFont(font);
        keyY += fm.height() + 2;
    }
}
