#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class FileSystem;

// Headless controls. The program's state is the values of the window's controls, and its behaviour relies
// on one rule: writing a value from code runs the control's handler at once and to its end, exactly as the
// user's action would; setting a combo box's text runs nothing. Handlers run on a real change only.
// A view subscribes with observe() and redraws whenever a control changes.
class Control {
public:
    explicit Control(QString name, QString caption = QString());
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& tip);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    using Observer = std::function<void()>;
    void observe(Observer observer) { observers_.push_back(std::move(observer)); }

protected:
    void changed();
    // Runs a handler if one is wired.
    static void run(const std::function<void()>& handler);

private:
    QString name_;
    QString caption_;
    QString toolTip_;
    bool enabled_ = true;
    std::vector<Observer> observers_;
};

class Label : public Control {
public:
    using Control::Control;
};

// A captioned group; the frames of one stack lie on top of each other and one of them is in front.
class Frame : public Control {
public:
    using Control::Control;
    // The frames given (this one among them) lie on top of each other.
    void stackWith(std::vector<Frame*> stack);
    bool inFront() const { return front_; }
    void bringToFront();

private:
    bool front_ = false;
    std::vector<Frame*> stack_;
};

class CheckBox : public Control {
public:
    using Control::Control;
    int value() const { return value_; }
    bool checked() const { return value_ != 0; }
    // Runs Click when the value changes.
    void setValue(int value);
    void setChecked(bool checked) { setValue(checked ? 1 : 0); }
    // The user's click toggles the box (only while enabled).
    void click();
    std::function<void()> Click;

private:
    int value_ = 0;
};

// Option buttons sharing an OptionGroup: selecting one deselects the others (without running their
// handlers), then runs its own Click.
class OptionButton;
class OptionGroup {
public:
    void add(OptionButton* button) { buttons_.push_back(button); }
    const std::vector<OptionButton*>& buttons() const { return buttons_; }
    OptionButton* selected() const;

private:
    std::vector<OptionButton*> buttons_;
};

class OptionButton : public Control {
public:
    OptionButton(QString name, QString caption, OptionGroup& group);
    bool value() const { return value_; }
    // Selecting runs Click when the button was not selected; deselecting from code runs nothing.
    void setValue(bool selected);
    void click(); // the user's click (only while enabled)
    std::function<void()> Click;

private:
    friend class OptionGroup;
    OptionGroup& group_;
    bool value_ = false;
};

// A single-selection list; with `checkable` every entry has its own check box.
class ListBox : public Control {
public:
    ListBox(QString name, bool checkable = false);
    bool checkable() const { return checkable_; }

    const QStringList& items() const;
    int count() const { return int(items().size()); }
    QString item(int index) const;
    void addItem(const QString& text);       // runs nothing
    void addItems(const QStringList& texts); // one batch, one redraw
    void removeItem(int index);              // runs nothing; the selection is cleared
    void insertItem(int index, const QString& text);
    void clear(); // runs nothing; entries, checks and the selection go

    // Replaces the entries (as clear() then addItems() would) with entries that `read` gives the first
    // time anything needs more of them than `first`, the first entry (none: the list is empty). A list
    // that nobody looks at is never read; its first entry can still be selected.
    void setItemsLater(std::optional<QString> first, std::function<QStringList()> read);
    // Reads entries held back by setItemsLater now.
    void settle() const;

    int listIndex() const { return index_; }
    // Runs Click when the current entry changes to an entry (not when it becomes -1).
    void setListIndex(int index);

    bool isChecked(int index) const {
        settle();
        return index >= 0 && index < checks_.size() && checks_[index];
    }
    // Runs Click when the check changes.
    void setChecked(int index, bool checked);
    QList<int> checkedIndexes() const;
    QStringList checkedItems() const;

    // The user's click on an entry makes it current and, in a check-box list, toggles its check;
    // Click runs once.
    void click(int index);

    std::function<void()> Click;

private:
    bool checkable_;
    // Filled from `later_` on first need; until then empty.
    mutable QStringList items_;
    mutable QList<bool> checks_;
    mutable std::function<QStringList()> later_;
    std::optional<QString> laterFirst_;
    int index_ = -1;
};

// A drop-down box whose text may be typed; the logic reads the text.
class ComboBox : public Control {
public:
    ComboBox(QString name, bool sorted = false);
    bool sorted() const { return sorted_; }

    const QString& text() const { return text_; }
    // Runs no handling, as the toolkit does.
    void setText(const QString& text);
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    void addItem(const QString& text); // sorted boxes insert in order (case-insensitive)
    void addItems(const QStringList& texts);
    void clear(); // entries and text
    int listIndex() const { return index_; }
    // Selecting an entry from code sets the text and runs Click, like the user's pick.
    void setListIndex(int index);

    void pick(int index) { setListIndex(index); }     // the user picks an entry
    void type(const QString& text) { setText(text); } // the user types: no handling until the next pick

    std::function<void()> Click;

private:
    bool sorted_;
    QString text_;
    QStringList items_;
    int index_ = -1;
};

class TextBox : public Control {
public:
    TextBox(QString name, int maxLength = 0, bool multiLine = false);
    int maxLength() const { return maxLength_; }
    bool multiLine() const { return multiLine_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    const QString& text() const { return text_; }
    // Runs Change when the text changes. The length limit applies to typing only, as in the toolkit.
    void setText(const QString& text);

    // The user's actions.
    void type(const QString& text); // replaces the text as typed, cut to the maximum length
    void keyPress(int keyAscii);    // KeyPress first; a key it leaves standing is typed at the end
    void enter();                   // gains the focus: GotFocus
    void leave();                   // loses the focus: LostFocus

    std::function<void()> Change;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    // Receives the key code; setting it to 0 swallows the key.
    std::function<void(int&)> KeyPress;

private:
    int maxLength_;
    bool multiLine_;
    bool readOnly_ = false;
    QString text_;
};

class Button : public Control {
public:
    using Control::Control;
    // The user's press (only while enabled); the program presses a button through Click directly.
    void click();
    std::function<void()> Click;
};

// The drive selector: a drive text whose first two characters are the letter and a colon ("c:").
class DriveBox : public Control {
public:
    using Control::Control;
    const QString& drive() const { return drive_; }
    // Runs Change when the text changes.
    void setDrive(const QString& drive);
    // The user picks a drive from the list.
    void pick(const QString& drive) { setDrive(drive); }
    // Redraws the drive list (the drives come from the file system seam).
    void refresh() { changed(); }
    std::function<void()> Change;

private:
    QString drive_;
};

// The directory selector: an absolute Windows path, no trailing backslash but at a root ("C:\").
class DirBox : public Control {
public:
    using Control::Control;
    const QString& path() const { return path_; }
    // Runs Change when the path changes.
    void setPath(const QString& path);
    void refresh() { changed(); }
    std::function<void()> Change;

private:
    QString path_;
};

// The file selector: the files of one directory that match a pattern, as a list with a current entry.
class FileBox : public Control {
public:
    FileBox(QString name, QString pattern);
    const QString& pattern() const { return pattern_; }
    const QString& path() const { return path_; }
    // Lists the directory again through `fs`, hidden files left out; clears the current entry (runs nothing).
    void setPath(const QString& path, const FileSystem& fs);
    void refresh(const FileSystem& fs) { setPath(path_, fs); }
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    QString fileName() const { return items_.value(index_); }
    int listIndex() const { return index_; }
    // Runs Click when the current entry changes to an entry.
    void setListIndex(int index);
    void click(int index) { setListIndex(index); }
    std::function<void()> Click;

private:
    QString pattern_;
    QString path_;
    QStringList items_;
    int index_ = -1;
};
