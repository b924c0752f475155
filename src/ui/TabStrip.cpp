#include "TabStrip.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), pages_(new QStackedWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pane = new QFrame;
    pane->setFrameShape(QFrame::StyledPanel);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->addWidget(pages_);
    layout->addWidget(pane, 1);
}

namespace {

// A row of tabs. A QTabBar always has a current tab; while the page in view lies in another row, this row
// draws none of its tabs as selected.
class TabRow : public QTabBar {
public:
    void setActive(bool active) {
        if (active_ != active) {
            active_ = active;
            update();
        }
    }

protected:
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override {
        QTabBar::initStyleOption(option, tabIndex);
        if (!active_)
            option->state &= ~QStyle::State_Selected;
    }

private:
    bool active_ = true;
};

} // namespace

QTabBar* TabStrip::addRow() {
    auto* bar = new TabRow;
    bar->setObjectName(QStringLiteral("TabRow%1").arg(rows_.size() + 1));
    bar->setExpanding(true);
    bar->setDrawBase(false);
    bar->setUsesScrollButtons(false);
    const int row = int(rows_.size());
    auto pick = [this, row](int tab) {
        if (tab >= 0 && tab < PerRow)
            setCurrentIndex(row * PerRow + tab);
    };
    connect(bar, &QTabBar::currentChanged, this, pick);
    // A click on the tab a row still holds as current while another row is in view changes no index.
    connect(bar, &QTabBar::tabBarClicked, this, pick);
    static_cast<QVBoxLayout*>(layout())->insertWidget(row, bar);
    rows_.append(bar);
    return bar;
}

void TabStrip::addPage(std::function<QWidget*()> build, const QString& title) {
    const int index = pages_->count();
    QTabBar* bar = index % PerRow == 0 ? addRow() : rows_.last();
    {
        const QSignalBlocker blocker(bar);
        bar->addTab(title);
    }
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    builders_.append(std::move(build));
    pages_->addWidget(holder);
    setCurrentIndex(currentIndex() < 0 ? 0 : currentIndex());
}

bool TabStrip::isBuilt(int index) const {
    return index >= 0 && index < builders_.size() && !builders_[index];
}

void TabStrip::build(int index) {
    if (index < 0 || index >= builders_.size() || !builders_[index])
        return;
    const auto make = std::exchange(builders_[index], {});
    page(index)->layout()->addWidget(make());
    Q_EMIT pageBuilt(index);
}

void TabStrip::buildAll() {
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

void TabStrip::setCurrentIndex(int index) {
    if (index < 0 || index >= count())
        return;
    const bool changed = index != pages_->currentIndex();
    build(index);
    pages_->setCurrentIndex(index);
    for (int row = 0; row < rows_.size(); ++row) {
        const bool active = row == index / PerRow;
        static_cast<TabRow*>(rows_[row])->setActive(active);
        if (active) {
            const QSignalBlocker blocker(rows_[row]);
            rows_[row]->setCurrentIndex(index % PerRow);
        }
    }
    if (changed)
        Q_EMIT currentChanged(index);
}

void TabStrip::step(int delta) {
    if (count() > 0)
        setCurrentIndex(((currentIndex() + delta) % count() + count()) % count());
}
