/*
 * Implements the headless controls. Most setters return early on an unchanged value, call
 * changed() to notify every observer, and only then run the handler, so observers see the new
 * value before any handler reacts. The user-action methods check enabled() and then go through the
 * same setters. A ListBox can hold its entries behind a reader that settle() runs once; members
 * reaching the entries settle first, through items() or count(). Frame and OptionButton keep their
 * siblings' state in step across a stack or group.
 */
#include "Controls.h"

#include "FileSystem.h"

#include <algorithm>
#include <utility>

Control::Control(QString name, QString caption) : name_(std::move(name)), caption_(std::move(caption)) {}

// An unchanged caption notifies nobody, so setting the same text again causes no redraw.
void Control::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    changed();
}

void Control::setToolTip(const QString& tip) {
    if (toolTip_ == tip)
        return;
    toolTip_ = tip;
    changed();
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    changed();
}

// Observers run in the order observe() added them. Nothing removes one, so each lives as long as
// the control.
void Control::changed() {
    for (const auto& observer : observers_)
        observer();
}

void Control::run(const std::function<void()>& handler) {
    if (handler)
        handler();
}

void Frame::stackWith(std::vector<Frame*> stack) {
    stack_ = std::move(stack);
}

// Each other frame of the stack that is in front is demoted and notified before this one comes
// forward, so afterwards at most this frame is in front. Calling it again changes nothing. A frame
// never given a stack changes only itself.
void Frame::bringToFront() {
    for (Frame* other : stack_) {
        if (other != this && other->front_) {
            other->front_ = false;
            other->changed();
        }
    }
    if (!front_) {
        front_ = true;
        changed();
    }
}

// value_ keeps the number as given while checked() only tests for nonzero. So a change from 1 to 2
// still notifies and runs Click.
void CheckBox::setValue(int value) {
    if (value_ == value)
        return;
    value_ = value;
    changed();
    run(Click);
}

// The toggle turns any nonzero value into 0 and 0 into 1.
void CheckBox::click() {
    if (enabled())
        setValue(value_ ? 0 : 1);
}

OptionButton* OptionGroup::selected() const {
    for (OptionButton* b : buttons_)
        if (b->value())
            return b;
    return nullptr;
}

OptionButton::OptionButton(QString name, QString caption, OptionGroup& group)
    : Control(std::move(name), std::move(caption)), group_(group) {
    group_.add(this);
}

// Deselecting from code touches only this button and runs no Click, so the group can end up with
// none selected.
void OptionButton::setValue(bool selected) {
    if (value_ == selected)
        return;
    if (!selected) {
        value_ = false;
        changed();
        return;
    }
    // Each other selected button is cleared and notified without its Click. By the time this Click
    // runs, selected() finds only this button.
    for (OptionButton* other : group_.buttons()) {
        if (other != this && other->value_) {
            other->value_ = false;
            other->changed();
        }
    }
    value_ = true;
    changed();
    run(Click);
}

void OptionButton::click() {
    if (enabled())
        setValue(true);
}

ListBox::ListBox(QString name, bool checkable) : Control(std::move(name)), checkable_(checkable) {}

const QStringList& ListBox::items() const {
    settle();
    return items_;
}

QString ListBox::item(int index) const {
    if (later_ && index == 0)
        return laterFirst_.value_or(QString());
    return items().value(index);
}

// The selection and checks go at once, yet items_ stays empty until settle(). For example, after
// setItemsLater("a", read), item(0) gives "a" without calling read, while count() calls read.
void ListBox::setItemsLater(std::optional<QString> first, std::function<QStringList()> read) {
    items_.clear();
    checks_.clear();
    index_ = -1;
    laterFirst_ = std::move(first);
    // An empty list has nothing to read.
    later_ = laterFirst_ ? std::move(read) : std::function<QStringList()>();
    changed();
}

void ListBox::settle() const {
    if (!later_)
        return;
    // std::exchange empties later_ before the reader runs, so the read happens once. A call
    // reaching back into the list during the read finds nothing held back. Checks are reset to one
    // false per entry read.
    items_ = std::exchange(later_, {})();
    checks_.fill(false, items_.size());
}

void ListBox::addItem(const QString& text) {
    settle();
    items_.append(text);
    checks_.append(false);
    changed();
}

void ListBox::addItems(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    // Settling first keeps held-back entries ahead of the new ones. checks_ then grows with false
    // to match, keeping one check per entry.
    settle();
    // An empty list takes the entries over as they are (shared), rather than copying thousands of them.
    if (items_.isEmpty())
        items_ = texts;
    else
        items_.append(texts);
    checks_.resize(items_.size(), false);
    changed();
}

void ListBox::removeItem(int index) {
    if (index < 0 || index >= count())
        return;
    items_.removeAt(index);
    checks_.removeAt(index);
    index_ = -1;
    changed();
}

void ListBox::insertItem(int index, const QString& text) {
    // The index is clamped to 0..count(), so with three entries -5 inserts at the front and 99 at
    // the end. A selection at or after the insert point moves down one to stay on its entry: with
    // selection 2, inserting at 1 makes it 3.
    index = std::clamp(index, 0, count());
    items_.insert(index, text);
    checks_.insert(index, false);
    if (index_ >= index)
        ++index_;
    changed();
}

void ListBox::clear() {
    const bool heldBack = bool(later_);
    later_ = {};
    // A list holding entries back counts as non-empty even with items_ empty, so dropping the
    // reader still notifies.
    if (items_.isEmpty() && index_ == -1 && !heldBack)
        return;
    items_.clear();
    checks_.clear();
    index_ = -1;
    changed();
}

void ListBox::setListIndex(int index) {
    // The first entry of a list held back is known without reading the rest.
    const bool known = later_ && index == 0;
    // An index below -1 or past the end becomes -1 instead of being refused, so a bad index clears
    // the selection. On a held-back list, index 0 short-circuits before count(), so selecting the
    // first entry does not read the rest.
    if (index < -1 || (!known && index >= count()))
        index = -1;
    if (index_ == index)
        return;
    index_ = index;
    changed();
    if (index >= 0)
        run(Click);
}

void ListBox::setChecked(int index, bool checked) {
    // Ignored on a plain list or out of range; the count() here may read held-back entries.
    if (!checkable_ || index < 0 || index >= count() || checks_[index] == checked)
        return;
    checks_[index] = checked;
    changed();
    run(Click);
}

QList<int> ListBox::checkedIndexes() const {
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (checks_[i])
            out.append(i);
    return out;
}

QStringList ListBox::checkedItems() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (checks_[i])
            out.append(items_[i]);
    return out;
}

// Unlike setListIndex, clicking the current entry again still notifies and runs Click. In a
// check-box list it also toggles that entry's check each time.
void ListBox::click(int index) {
    if (!enabled() || index < 0 || index >= count())
        return;
    index_ = index;
    if (checkable_)
        checks_[index] = !checks_[index];
    changed();
    run(Click);
}

ComboBox::ComboBox(QString name, bool sorted) : Control(std::move(name)), sorted_(sorted) {}

void ComboBox::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    // index_ follows the text: it becomes the position of an exact, case-sensitive match, or -1.
    index_ = int(items_.indexOf(text));
    changed();
}

// Expects items already in case-insensitive order. upper_bound returns the position after every
// entry equal to text, so a newcomer goes after its case variants: "b" into {"A","B","c"} gives 2.
static qsizetype sortedPosition(const QStringList& items, const QString& text) {
    auto it = std::upper_bound(items.begin(), items.end(), text, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return it - items.begin();
}

void ComboBox::addItem(const QString& text) {
    if (sorted_)
        items_.insert(sortedPosition(items_, text), text);
    else
        items_.append(text);
    // The current entry is looked up again by text because the insert may have shifted it. An
    // index of -1 stays -1 even when the new entry matches the text.
    if (index_ >= 0)
        index_ = int(items_.indexOf(text_));
    changed();
}

void ComboBox::addItems(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    items_.append(texts);
    const auto before = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // Entries mostly come from a listing already in this order, which a stable sort would leave as it is.
    if (sorted_ && !std::is_sorted(items_.cbegin(), items_.cend(), before))
        std::stable_sort(items_.begin(), items_.end(), before);
    // After the sort, positions may have moved, so the current entry is found again by its text,
    // as in addItem.
    if (index_ >= 0)
        index_ = int(items_.indexOf(text_));
    changed();
}

void ComboBox::clear() {
    if (items_.isEmpty() && text_.isEmpty())
        return;
    items_.clear();
    text_.clear();
    index_ = -1;
    changed();
}

// Unlike setText, picking runs Click every time, even for the entry already current.
void ComboBox::setListIndex(int index) {
    if (index < 0 || index >= count())
        return;
    index_ = index;
    text_ = items_[index];
    changed();
    run(Click);
}

TextBox::TextBox(QString name, int maxLength, bool multiLine)
    : Control(std::move(name)), maxLength_(maxLength), multiLine_(multiLine) {}

void TextBox::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    changed();
    run(Change);
}

void TextBox::type(const QString& text) {
    if (!enabled() || readOnly_)
        return;
    // A maxLength_ of 0 or less means no limit. The cut happens before setText, whose equality
    // check decides whether Change runs.
    setText(maxLength_ > 0 ? text.left(maxLength_) : text);
}

void TextBox::keyPress(int keyAscii) {
    if (!enabled())
        return;
    // KeyPress gets the code by reference and may rewrite it. Only a resulting code of 32 or above
    // is appended, so 0 swallows the key and codes such as 8 or 13 are never typed. KeyPress still
    // runs on a read-only box.
    if (KeyPress)
        KeyPress(keyAscii);
    if (keyAscii >= 32 && !readOnly_)
        type(text_ + QChar(keyAscii));
}

void TextBox::enter() {
    if (enabled())
        run(GotFocus);
}

// Runs LostFocus even on a disabled box, unlike enter().
void TextBox::leave() {
    run(LostFocus);
}

void Button::click() {
    if (enabled())
        run(Click);
}

void DriveBox::setDrive(const QString& drive) {
    if (drive_ == drive)
        return;
    drive_ = drive;
    changed();
    run(Change);
}

void DirBox::setPath(const QString& path) {
    if (path_ == path)
        return;
    path_ = path;
    changed();
    run(Change);
}

FileBox::FileBox(QString name, QString pattern) : Control(std::move(name)), pattern_(std::move(pattern)) {}

void FileBox::setPath(const QString& path, const FileSystem& fs) {
    // There is no equality check: each call lists the directory again and notifies, which is how
    // refresh() rereads it. A failed listing leaves the box empty without reporting anything.
    path_ = path;
    items_.clear();
    index_ = -1;
    auto listing = fs.list(path, pattern_, ListFilter::Files);
    if (listing)
        for (const DirEntry& e : listing.value())
            if (!e.isHidden) // as the platform's file list shows them: skarnhld.bat is hidden for this
                items_.append(e.name);
    changed();
}

void FileBox::setListIndex(int index) {
    // Same rule as ListBox::setListIndex: an out-of-range index clears the selection, and Click
    // runs only for a real entry.
    if (index < -1 || index >= count())
        index = -1;
    if (index_ == index)
        return;
    index_ = index;
    changed();
    if (index >= 0)
        run(Click);
}
