#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

// Widgets whose user actions are reported to a callback instead of changing the widget itself: the
// headless control decides the new state and the binder redraws the widget from it.

// A list box. A click on an entry is the user's click (in a check-box list it also toggles the entry,
// wherever on the entry it lands); the arrow keys move the current entry; Space toggles it.
class ListView : public QListWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    // Modest by default: a list grows with its page, not the page with the list.
    QSize sizeHint() const override;
    std::function<void(int row)> onClick;
    std::function<void(int row)> onKeyMove;
    std::function<void(int row)> onToggleKey;
    // Shown in the middle of the list while it has no entries.
    void setPlaceholderText(const QString& text);
    const QString& placeholderText() const { return placeholder_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool clickRow(QMouseEvent* event);
    QString placeholder_;
};

// The directory box: the open folders from the drive root down to the current folder, then its
// subfolders; a double click or Enter opens the folder under the cursor.
class DirView : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirView(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Shows `path` ("C:\Quake2") with `subfolders` below it.
    void showPath(const QString& path, const QStringList& subfolders);
    std::function<void(const QString& path)> onOpen;
    static constexpr int PathRole = Qt::UserRole;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A push button that Enter and Return press while it has the focus, as Space does.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Focus and key hooks shared by the single-line and multi-line text boxes. Focus moves caused by
// switching windows, menus or pop-ups are not the user leaving or entering the box.
struct TextHooks {
    std::function<void()> onEnter;
    std::function<void()> onLeave;
    // Receives the character code of a key before the box sees it; 0 swallows the key, another code
    // replaces it. Unset: keys go straight to the box.
    std::function<void(int& keyAscii)> onKey;
    static bool isUserFocusMove(Qt::FocusReason reason);
    // The character code of a key as the add-on's era of toolkits gives it (printable Latin-1, Backspace,
    // Enter, Escape), or -1 for keys that carry none.
    static int keyAscii(const QKeyEvent* event);

protected:
    // Hands the key, as it came, replaced or not at all, to the box's own handling through `pass`.
    void filterKey(QKeyEvent* event, const std::function<void(QKeyEvent*)>& pass);
    // Runs onEnter or onLeave for a focus move the user made.
    void focusMoved(const QFocusEvent* event);
};

class LineEdit : public QLineEdit, public TextHooks {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class MemoEdit : public QPlainTextEdit, public TextHooks {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);
    // Rows of text the box shows without scrolling, for its size hint.
    void setVisibleLines(int lines) { visibleLines_ = lines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int visibleLines_ = 3;
};

class QAbstractButton;

// The row under the pages: the command line's frame, and beside it the Launch button in its own large font.
QWidget* launchRow(QWidget* commandLineFrame, QAbstractButton* launch);

// Sizes the main window roomier than the least its pages need, so the lists show a good many entries, and
// centres it on its screen.
void placeMainWindow(QWidget* window);
