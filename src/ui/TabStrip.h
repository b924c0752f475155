#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QTabBar;

// A tab control with its tabs in rows of four, as the window's eight pages need: one QTabBar per row over
// one page stack. Only the row holding the current page shows a selected tab.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int PerRow = 4;
    explicit TabStrip(QWidget* parent = nullptr);
    // Adds a page that `build` makes the first time the page comes to the front, so that opening the
    // window makes only the page in view.
    void addPage(std::function<QWidget*()> build, const QString& title);
    int count() const;
    int currentIndex() const;
    // Makes the page first if it has not been made yet.
    void setCurrentIndex(int index);
    // The page's holder: the made page lies in it.
    QWidget* page(int index) const;
    bool isBuilt(int index) const;
    void buildAll();
    QTabBar* rowBar(int row) const { return rows_.value(row); }
    // Moves to the next page (or the previous one), wrapping round: Ctrl+Tab and Ctrl+Shift+Tab.
    void step(int delta);

Q_SIGNALS:
    void currentChanged(int index);
    void pageBuilt(int index);

private:
    QTabBar* addRow();
    void build(int index);
    QList<QTabBar*> rows_;
    QStackedWidget* pages_;
    QList<std::function<QWidget*()>> builders_; // empty once the page is made
};
