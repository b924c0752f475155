#pragma once

#include <QList>
#include <QWidget>

class QStackedWidget;
class QTabBar;

// A tab control with its tabs in rows of four, as the window's eight pages need: one QTabBar per row over
// one page stack. Only the row holding the current tab shows a selected tab.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);
    void addPage(QWidget* page, const QString& title);
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* page(int index) const;
    QTabBar* rowBar(int row) const { return rows_.value(row); }
    // Moves to the next page (or the previous one), wrapping round: Ctrl+Tab and Ctrl+Shift+Tab.
    void step(int delta);

Q_SIGNALS:
    void currentChanged(int index);

private:
    static constexpr int PerRow = 4;
    QTabBar* addRow();
    QList<QTabBar*> rows_;
    QStackedWidget* pages_;
};
