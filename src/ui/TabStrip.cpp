#include "TabStrip.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QStackedWidget>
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

// Each row ends with a hidden, disabled tab that is current while the current page is in another row,
// since a QTabBar always has a current tab.
QTabBar* TabStrip::addRow() {
    auto* bar = new QTabBar;
    bar->setObjectName(QStringLiteral("TabRow%1").arg(rows_.size() + 1));
    bar->setExpanding(true);
    bar->setDrawBase(false);
    bar->setUsesScrollButtons(false);
    const int row = int(rows_.size());
    connect(bar, &QTabBar::currentChanged, this, [this, row](int tab) {
        if (tab >= 0 && tab < PerRow)
            setCurrentIndex(row * PerRow + tab);
    });
    static_cast<QVBoxLayout*>(layout())->insertWidget(row, bar);
    rows_.append(bar);
    return bar;
}

void TabStrip::addPage(std::function<QWidget*()> build, const QString& title) {
    const int index = pages_->count();
    QTabBar* bar = index % PerRow == 0 ? addRow() : rows_.last();
    {
        const QSignalBlocker blocker(bar);
        const int spare = index % PerRow == 0 ? -1 : bar->count() - 1;
        if (spare >= 0)
            bar->removeTab(spare);
        bar->addTab(title);
        const int hidden = bar->addTab(QString());
        bar->setTabVisible(hidden, false);
        bar->setTabEnabled(hidden, false);
        // Assistive tools still list it: say what it stands for.
        bar->setAccessibleTabName(hidden, QStringLiteral("Page in the other row"));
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
        const QSignalBlocker blocker(rows_[row]);
        rows_[row]->setCurrentIndex(row == index / PerRow ? index % PerRow : rows_[row]->count() - 1);
    }
    if (changed)
        Q_EMIT currentChanged(index);
}

void TabStrip::step(int delta) {
    if (count() > 0)
        setCurrentIndex(((currentIndex() + delta) % count() + count()) % count());
}
