/*
 * Lays out a tab control whose tabs sit in rows of TabStrip::PerRow above one stacked page area,
 * and makes each page lazily from a stored builder. addPage puts a title into the last row,
 * starting a new row every PerRow pages, and puts an empty holder into the stack. setCurrentIndex
 * is the single place that builds the page, shows it, marks which row is active and puts that
 * row's current tab in step; both row signals lead back to it. Rows also get their own
 * accessibility objects, from a factory installed once per process, so that pressing any tab from
 * an assistive tool brings its page forward.
 */
#include "TabStrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

namespace {
// Declared ahead because the constructor installs it, while the classes it makes are defined
// further down.
QAccessibleInterface* tabRowAccessible(const QString& className, QObject* object);
} // namespace

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), pages_(new QStackedWidget) {
    // The function-local static runs the lambda only on the first construction, so the factory is
    // installed once however many strips are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tabRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The layout starts with only the framed page pane; addRow later inserts each row above it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pane = new QFrame;
    pane->setFrameShape(QFrame::StyledPanel);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->addWidget(pages_);
    // Stretch factor 1 gives the pane all the extra height, leaving the rows at their natural
    // height.
    layout->addWidget(pane, 1);
}

namespace {

// A row of tabs. A QTabBar always has a current tab; while the page in view lies in another row, this row
// draws none of its tabs as selected.
class TabRow : public QTabBar {
public:
    // Repaints only on a real change; initStyleOption reads the flag on the next paint.
    void setActive(bool active) {
        if (active_ != active) {
            active_ = active;
            update();
        }
    }

protected:
    // Every tab's style option passes through here, so clearing the selected flag makes an
    // inactive row draw its current tab like the others without changing the bar's current index.
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override {
        QTabBar::initStyleOption(option, tabIndex);
        if (!active_)
            option->state &= ~QStyle::State_Selected;
    }

private:
    bool active_ = true;
};

// A tab of a row for assistive tools. Qt's own tab of a tab bar is pressed by making it the bar's current
// tab, which does nothing for the tab a row keeps as current while the other row is in view; this one
// brings its page to the front whatever the row holds.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The bar is held through QPointer, so once the bar is deleted every method sees the tab as
    // invalid; tab_ is a position within the row, not a page index.
    TabAccessible(QTabBar* bar, int tab) : bar_(bar), tab_(tab) {}

    bool isValid() const override { return bar_ && tab_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        // With no accessible name set, the visible text is used with its ampersands removed, so a
        // title written "&Bots" is read as "Bots".
        if (t == QAccessible::Name)
            return bar_->accessibleTabName(tab_).isEmpty() ? QString(bar_->tabText(tab_)).remove(u'&')
                                                           : bar_->accessibleTabName(tab_);
        if (t == QAccessible::Description)
            return bar_->tabToolTip(tab_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        // Selection follows the strip's current page, not the bar's current tab, which an inactive
        // row keeps holding.
        state.selected = strip() && strip()->currentIndex() == page();
        state.focused = state.selected && bar_->hasFocus();
        state.invisible = !bar_->isVisible();
        state.disabled = !bar_->isTabEnabled(tab_);
        return state;
    }
    QRect rect() const override {
        if (!isValid() || !bar_->isVisible())
            return {};
        const QRect local = bar_->tabRect(tab_);
        return {bar_->mapToGlobal(local.topLeft()), local.size()};
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Goes through the strip, so the page is built and every row is updated just as a mouse
        // click would do.
        if (isValid() && action == pressAction() && strip())
            strip()->setCurrentIndex(page());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Climbs the parents until a TabStrip turns up; with none, state reports the tab unselected
    // and doAction does nothing.
    TabStrip* strip() const {
        for (QWidget* w = bar_ ? bar_->parentWidget() : nullptr; w; w = w->parentWidget())
            if (auto* strip = qobject_cast<TabStrip*>(w))
                return strip;
        return nullptr;
    }
    // Finds the bar's row by comparing against rowBar until it returns null past the last row; tab
    // 2 of the second row gives 1 * 4 + 2 = 6, and a bar in no row gives -1.
    int page() const {
        const TabStrip* s = strip();
        for (int row = 0; s && s->rowBar(row); ++row)
            if (s->rowBar(row) == bar_)
                return row * TabStrip::PerRow + tab_;
        return -1;
    }
    QPointer<QTabBar> bar_;
    int tab_;
};

// A row of tabs for assistive tools: a list of page tabs that each bring their own page forward.
class TabRowAccessible : public QAccessibleWidget {
public:
    explicit TabRowAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // Tab interfaces are registered with Qt, so they are released through QAccessible by id rather
    // than deleted directly.
    ~TabRowAccessible() override {
        for (const QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return bar()->count(); }
    // Tab objects are made on first request and cached by position; a missing entry reads as 0 and
    // leads to making one, and the cache is mutable because this override is const.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const QAccessible::Id id = tabs_.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new TabAccessible(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    // Only tabs already handed out are in the cache, so a tab never asked for gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Assistive tools ask in screen coordinates; tabAt needs the bar's own and gives -1 off
        // any tab.
        const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
        const int index = bar()->tabAt(local);
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

// Qt asks installed factories for each object needing an interface; returning null for anything
// but a TabRow leaves those objects to Qt's own handling. TabRow declares no Q_OBJECT, so
// dynamic_cast is what tells it apart from a plain QTabBar.
QAccessibleInterface* tabRowAccessible(const QString&, QObject* object) {
    if (auto* row = dynamic_cast<TabRow*>(object))
        return new TabRowAccessible(row);
    return nullptr;
}

} // namespace

QTabBar* TabStrip::addRow() {
    auto* bar = new TabRow;
    bar->setObjectName(QStringLiteral("TabRow%1").arg(rows_.size() + 1));
    bar->setExpanding(true);
    bar->setDrawBase(false);
    bar->setUsesScrollButtons(false);
    // Taken before the append, so the lambda maps this row's tab positions onto its pages; row 1,
    // tab 3 is page 7.
    const int row = int(rows_.size());
    auto pick = [this, row](int tab) {
        // Rejects -1, which the bar reports for a click off any tab or when it has no current tab.
        if (tab >= 0 && tab < PerRow)
            setCurrentIndex(row * PerRow + tab);
    };
    connect(bar, &QTabBar::currentChanged, this, pick);
    // A click on the tab a row still holds as current while another row is in view changes no index.
    connect(bar, &QTabBar::tabBarClicked, this, pick);
    // Inserting at position row places the new row after the earlier ones and above the page pane,
    // which stays last.
    static_cast<QVBoxLayout*>(layout())->insertWidget(row, bar);
    rows_.append(bar);
    return bar;
}

void TabStrip::addPage(std::function<QWidget*()> build, const QString& title) {
    const int index = pages_->count();
    // Pages 0, 4, 8 and so on open a new row; the others join the last one.
    QTabBar* bar = index % PerRow == 0 ? addRow() : rows_.last();
    {
        // Blocked because the first tab added to an empty bar becomes its current tab and would
        // otherwise reach pick and jump to that page.
        const QSignalBlocker blocker(bar);
        bar->addTab(title);
    }
    // An empty holder with a margin-free layout stands in the stack until build puts the made page
    // inside it.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    builders_.append(std::move(build));
    pages_->addWidget(holder);
    // Re-applies the current page: this builds page 0 when the first page arrives, and it marks a
    // newly added row inactive, since a new row starts active with its first tab current.
    setCurrentIndex(currentIndex() < 0 ? 0 : currentIndex());
}

bool TabStrip::isBuilt(int index) const {
    // A page counts as built once its builder has been emptied; indices out of range count as not
    // built.
    return index >= 0 && index < builders_.size() && !builders_[index];
}

void TabStrip::build(int index) {
    if (index < 0 || index >= builders_.size() || !builders_[index])
        return;
    // The builder is emptied before it runs, so a build of the same page started from inside
    // make() returns at once; pageBuilt follows only after the page is in its holder.
    const auto make = std::exchange(builders_[index], {});
    page(index)->layout()->addWidget(make());
    Q_EMIT pageBuilt(index);
}

void TabStrip::buildAll() {
    // Pages already made return early in build.
    for (int index = 0; index < count(); ++index)
        build(index);
}

int TabStrip::count() const {
    return pages_->count();
}
int TabStrip::currentIndex() const {
    return pages_->currentIndex();
}
QWidget* TabStrip::page(int index) const {
    return pages_->widget(index);
}

// Out-of-range indices are ignored, with no building and no signal.
void TabStrip::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return;
    // Taken before the stack moves, so the signal fires only on a real change, while the rows are
    // brought in step on every call.
    const bool changed = index != pages_->currentIndex();
    // Built before the stack switches, so the holder is never shown empty.
    build(index);
    pages_->setCurrentIndex(index);
    for (int row = 0; row < rows_.size(); ++row) {
        const bool active = row == index / PerRow;
        static_cast<TabRow*>(rows_[row])->setActive(active);
        if (active) {
            // Blocked so the row's own currentChanged does not reach pick and re-enter this
            // method; index 5 makes row 1 active with its tab 1 current.
            const QSignalBlocker blocker(rows_[row]);
            rows_[row]->setCurrentIndex(index % PerRow);
        }
    }
    if (changed)
        Q_EMIT currentChanged(index);
}

void TabStrip::step(int delta) {
    // The double modulo keeps a backward step non-negative: from page 0 of 8 with delta -1, (-1 %
    // 8 + 8) % 8 = 7.
    if (count() > 0)
        setCurrentIndex(((currentIndex() + delta) % count() + count()) % count());
}
