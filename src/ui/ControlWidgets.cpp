/*
 * Qt widgets that hand user input to callbacks instead of letting the base widget change its own
 * state, so the owner decides what a click or key does. ListView swallows presses, drags and
 * releases that would select on their own, and blocks its signals while the base class moves the
 * current row, so only onClick, onToggleKey and onKeyMove report anything. DirView shows a folder
 * path as a chain of expanded items ending in the current folder and its subfolders, and reports
 * an open through onOpen. LineEdit and MemoEdit share TextHooks, which turns keys into codes a
 * callback may keep, swap or swallow. Two helpers lay out the launch row and size and centre the
 * main window.
 */
#include "ControlWidgets.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

ListView::ListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// About eight rows of twenty characters, in the widget's own font.
static QSize listHint(const QAbstractScrollArea* area) {
    const QFontMetrics metrics = area->fontMetrics();
    const int frame = 2 * area->frameWidth();
    return {metrics.averageCharWidth() * 20 + frame, metrics.lineSpacing() * 8 + frame};
}

QSize ListView::sizeHint() const {
    return listHint(this);
}

void ListView::setPlaceholderText(const QString& text) {
    if (placeholder_ != text) {
        placeholder_ = text;
        viewport()->update();
    }
}

// The base paints first, so the placeholder lies over an empty viewport; it is drawn only when the
// list has no rows and the text is not empty, inset 8 pixels and wrapped.
void ListView::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (count() > 0 || placeholder_.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     placeholder_);
}

// No base handler runs, so the selection never changes by itself. A click below the last row gives
// row -1: onClick is not called, but the event is still accepted and so swallowed.
bool ListView::clickRow(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0 && onClick)
        onClick(row);
    event->accept();
    return true;
}

// Only the left button clicks an entry; the others must not select one behind the control's back.
void ListView::mousePressEvent(QMouseEvent* event) {
    // A press with another button is accepted too, so it neither selects nor travels on to the
    // parent.
    if (!clickRow(event))
        event->accept();
}

// A quick second click on a check-box list toggles the entry again, as a slow one would.
void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onToggleKey)
        clickRow(event);
    else
        event->accept();
}

void ListView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging must not move the current entry behind the control's back.
    if (event->buttons() == Qt::NoButton)
        QListWidget::mouseMoveEvent(event);
    else
        event->accept();
}

// The release never reaches the base class, which could otherwise finish a selection of its own.
void ListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// Space with no modifier toggles only on a list that has onToggleKey. Other keys move the row with
// signals blocked; afterwards onKeyMove runs only for a real move. From row 2, Down gives row 3
// and onKeyMove(3); Down on the last row leaves the row unchanged and calls nothing.
void ListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && onToggleKey) {
        if (currentRow() >= 0)
            onToggleKey(currentRow());
        event->accept();
        return;
    }
    const int before = currentRow();
    {
        const QSignalBlocker blocker(this);
        QListWidget::keyPressEvent(event);
    }
    const int after = currentRow();
    if (after != before && after >= 0 && onKeyMove)
        onKeyMove(after);
}

// The user cannot expand or collapse items; showPath alone sets the shape of the tree.
DirView::DirView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// A left double-click on an item opens the full path stored in the item's PathRole; any other
// double-click goes to the base class.
void DirView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && item && onOpen) {
        event->accept();
        onOpen(item->data(0, PathRole).toString());
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

QSize DirView::sizeHint() const {
    return listHint(this);
}

static QString childPath(const QString& parent, const QString& name) {
    // Avoids a doubled separator after a drive root: "C:\" with "games" gives "C:\games", and
    // "C:\games" with "maps" gives "C:\games\maps".
    return parent.endsWith(QLatin1Char('\\')) ? parent + name : parent + QLatin1Char('\\') + name;
}

// A path shorter than two characters leaves the tree empty. The first two characters are taken as
// the drive, and each non-empty part below it becomes a nested, expanded item. For "C:\games\maps"
// with subfolders {"a"}, the tree is C:\, games, maps (current), then a with the path
// "C:\games\maps\a".
void DirView::showPath(const QString& path, const QStringList& subfolders) {
    clear();
    if (path.size() < 2)
        return;
    // Loaded once for every folder box of the program; kept to its end.
    static const QIcon& open = *new QIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    static const QIcon& closed = *new QIcon(style()->standardIcon(QStyle::SP_DirClosedIcon));
    QString at = path.left(2) + QLatin1Char('\\');
    auto* item = new QTreeWidgetItem(this, QStringList{at});
    item->setData(0, PathRole, at);
    item->setIcon(0, open);
    const QStringList parts = path.mid(2).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        at = childPath(at, part);
        item->setExpanded(true);
        item = new QTreeWidgetItem(item, QStringList{part});
        item->setData(0, PathRole, at);
        item->setIcon(0, open);
    }
    for (const QString& name : subfolders) {
        auto* child = new QTreeWidgetItem(item, QStringList{name});
        child->setData(0, PathRole, childPath(at, name));
        child->setIcon(0, closed);
    }
    item->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

// Return or Enter opens the current item and is accepted even without onOpen, so it never reaches
// the base class.
void DirView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        if (onOpen)
            onOpen(currentItem()->data(0, PathRole).toString());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out, so both Enter keys click; with Shift or Ctrl held, the
    // key goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// Focus changes caused by window activation, popups or the menu bar are not user moves, so
// switching windows does not run onEnter or onLeave.
bool TextHooks::isUserFocusMove(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// A single character up to 255 other than 127 is returned as is ('a' gives 97). Without such text,
// Backspace, Return, Enter and Escape map to 8, 13 and 27, and anything else gives -1.
int TextHooks::keyAscii(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() <= 255 && text[0].unicode() != 127)
        return text[0].unicode();
    switch (event->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        return -1;
    }
}

// onKey gets the code by reference. A result of 0 swallows the key, an unchanged code passes the
// original event, and any other value passes a new event carrying that character, so turning 97
// into 65 inserts "A".
void TextHooks::filterKey(QKeyEvent* event, const std::function<void(QKeyEvent*)>& pass) {
    const int code = keyAscii(event);
    if (code < 0 || !onKey) {
        pass(event);
        return;
    }
    int key = code;
    onKey(key);
    if (key == 0) {
        event->accept();
    } else if (key == code) {
        pass(event);
    } else {
        QKeyEvent replaced(QEvent::KeyPress, 0, event->modifiers(), QString(QChar(key)));
        pass(&replaced);
    }
}

void TextHooks::focusMoved(const QFocusEvent* event) {
    if (!isUserFocusMove(event->reason()))
        return;
    const auto& hook = event->gotFocus() ? onEnter : onLeave;
    if (hook)
        hook();
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

void LineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    focusMoved(event);
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    focusMoved(event);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    filterKey(event, [this](QKeyEvent* key) { QLineEdit::keyPressEvent(key); });
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Fits visibleLines_ lines, the document margin on both sides and the content margins. With
// 16-pixel lines, 5 lines, a margin of 4 and content margins of 1 and 1, that is 80+8+2, or 90.
// The scroll bar's height is added only when the bar is always shown.
QSize MemoEdit::sizeHint() const {
    const QMargins m = contentsMargins();
    int h = fontMetrics().lineSpacing() * visibleLines_ + int(2 * document()->documentMargin()) + m.top() +
            m.bottom();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        h += horizontalScrollBar()->sizeHint().height();
    return {QPlainTextEdit::sizeHint().width(), h};
}

QSize MemoEdit::minimumSizeHint() const {
    // The minimum height equals the hint, so a layout cannot shrink the box below its visible
    // lines.
    return {fontMetrics().averageCharWidth() * 12, sizeHint().height()};
}

void MemoEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    focusMoved(event);
}

void MemoEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    focusMoved(event);
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
    filterKey(event, [this](QKeyEvent* key) { QPlainTextEdit::keyPressEvent(key); });
}

// The command-line frame takes all spare width; the button keeps its hinted width plus about four
// characters and, expanding vertically, fills the row's height.
QWidget* launchRow(QWidget* commandLineFrame, QAbstractButton* launch) {
    launch->setFont(QFont(QStringLiteral("Tahoma"), 12, QFont::Bold, true));
    launch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    launch->setMinimumWidth(launch->sizeHint().width() + launch->fontMetrics().averageCharWidth() * 4);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(commandLineFrame, 1);
    rowLayout->addWidget(launch);
    return row;
}

// Without a screen the window stays as it is. The hint grows to about 140 characters by 46 lines,
// is cut to the available area, and then grows back to the minimum hint, so the minimum wins over
// the screen size. With a 7-pixel character and 16-pixel lines, an 800 by 600 hint becomes 980 by
// 736.
void placeMainWindow(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics = window->fontMetrics();
    const QSize roomy(metrics.averageCharWidth() * 140, metrics.lineSpacing() * 46);
    window->resize(window->sizeHint()
                       .expandedTo(roomy)
                       .boundedTo(available.size())
                       .expandedTo(window->minimumSizeHint()));
    window->move(available.center() - window->rect().center());
}
