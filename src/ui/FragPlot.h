#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

// Lines of whole numbers over a whole-number axis, drawn with QPainter: a line per player, the player's own
// drawn thick and named "(you)" in the key.
class FragPlot : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString name;
        QList<QPoint> points; // by x, ascending
        bool own = false;
    };
    explicit FragPlot(QWidget* parent = nullptr);
    // `steps`: a value holds until the next point (frags between obituaries); otherwise the points are
    // joined straight and marked (one result per match).
    void setLines(const QList<Line>& lines, const QString& xTitle, const QString& yTitle, bool steps = true);
    const QList<Line>& lines() const { return lines_; }
    QSize sizeHint() const override { return {520, 260}; }
    QSize minimumSizeHint() const override { return {240, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Line> lines_;
    QString xTitle_;
    QString yTitle_;
    bool steps_ = true;
};
