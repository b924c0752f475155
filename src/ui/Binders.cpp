/*
 * Ties model controls to Qt widgets: each binder watches one control and repaints its widget from
 * the control's state, and it turns the widget's signals into calls on the control through
 * Binder::user. Binding keeps the two-way maps between controls and widgets. While a user action
 * runs, Binding queues redraw requests, and it flushes them once the outermost action ends; after
 * that it moves keyboard focus to the control the form marks as focused. A redraw blocks its
 * widget's signals, so a change the program makes is not taken for the user's. The factory methods
 * create a widget, name it after its control, register it and draw it once.
 */
#include "Binders.h"

#include "ControlTips.h"
#include "ControlWidgets.h"
#include "FileSystem.h"

#include <QAccessible>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>
#include <algorithm>
#include <type_traits>

namespace {

// Button and frame texts treat "&" as a shortcut marker; captions are shown as written.
QString literal(const QString& caption) {
    // Doubling each "&" shows a single "&" with no shortcut: "Save & Run" becomes "Save && Run",
    // which is shown as "Save & Run".
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

class LabelBinder : public Binder {
public:
    using Binder::Binder;
    // The name assistive tools read while the label shows no text; with a text, the text is its name.
    QString nameWhenEmpty;

protected:
    void draw() override {
        auto* w = static_cast<QLabel*>(widget_);
        w->setText(control_.caption());
        // Only labels given a name for the empty state manage their accessible name; for the
        // others, labelFor or nobody sets it.
        if (!nameWhenEmpty.isEmpty())
            w->setAccessibleName(control_.caption().isEmpty() ? nameWhenEmpty : control_.caption());
    }
};

class FrameBinder : public Binder {
public:
    using Binder::Binder;

protected:
    void draw() override { static_cast<QGroupBox*>(widget_)->setTitle(literal(control_.caption())); }
};

class CheckBinder : public Binder {
public:
    CheckBinder(Binding& binding, CheckBox& box, QCheckBox* widget)
        : Binder(binding, box, widget), box_(box) {
        // A toggle, not a click: assistive tools toggle the box without clicking it.
        connect(widget, &QCheckBox::toggled, this, [this] { user([this] { box_.click(); }); });
    }

protected:
    void draw() override {
        auto* w = static_cast<QCheckBox*>(widget_);
        w->setText(literal(box_.caption()));
        // This runs under the redraw's signal blocker, so setting the check does not fire toggled
        // and click the control a second time.
        w->setChecked(box_.checked());
    }

private:
    CheckBox& box_;
};

class OptionBinder : public Binder {
public:
    OptionBinder(Binding& binding, OptionButton& button, QRadioButton* widget)
        : Binder(binding, button, widget), button_(button) {
        // Qt's exclusivity stays on, so assistive tools announce a radio button; the control still decides.
        // Selecting a button unselects its neighbour, whose toggle is no click of the user's; a click on the
        // selected button toggles nothing but is the user's click all the same.
        connect(widget, &QRadioButton::toggled, this, [this](bool on) {
            // Trace of a click on an unselected button: pressed clears the flag, toggled(true)
            // sets it and clicks the control, and clicked takes the flag and does nothing more. On
            // the selected button, nothing toggles, so clicked finds the flag false and clicks. An
            // assistive toggle without a press leaves the flag set, and the next press clears it.
            if (on) {
                toggledByClick_ = true;
                user([this] { button_.click(); });
            }
        });
        connect(widget, &QRadioButton::pressed, this, [this] { toggledByClick_ = false; });
        connect(widget, &QRadioButton::clicked, this, [this] {
            if (!std::exchange(toggledByClick_, false))
                user([this] { button_.click(); });
        });
    }

protected:
    void draw() override {
        auto* w = static_cast<QRadioButton*>(widget_);
        w->setText(literal(button_.caption()));
        // When the control selects this button, or the button is already unselected, a plain
        // setChecked is enough; otherwise the button must be unselected by hand.
        if (button_.value() || !w->isChecked()) {
            w->setChecked(button_.value());
            return;
        }
        // An exclusive button refuses to be unselected while no other is: a group may show none selected.
        w->setAutoExclusive(false);
        w->setChecked(false);
        w->setAutoExclusive(true);
    }

private:
    OptionButton& button_;
    bool toggledByClick_ = false;
};

class ButtonBinder : public Binder {
public:
    ButtonBinder(Binding& binding, Button& button, QAbstractButton* widget)
        : Binder(binding, button, widget), button_(button) {
        // Both push buttons and picture tool buttons come here as QAbstractButton.
        connect(widget, &QAbstractButton::clicked, this, [this] { user([this] { button_.click(); }); });
    }

protected:
    void draw() override { static_cast<QAbstractButton*>(widget_)->setText(literal(button_.caption())); }

private:
    Button& button_;
};

// List boxes and the file box: the entries, the checks of a check-box list and the current entry.
template <class C> class ListBinder : public Binder {
public:
    ListBinder(Binding& binding, C& list, ListView* widget) : Binder(binding, list, widget), list_(list) {
        // A click and the toggle key both call click (for a checkable list this also toggles the
        // check), while a key move only changes the current entry.
        widget->onClick = [this](int row) { user([this, row] { list_.click(row); }); };
        widget->onKeyMove = [this](int row) { user([this, row] { list_.setListIndex(row); }); };
        if (checkable())
            widget->onToggleKey = [this](int row) { user([this, row] { list_.click(row); }); };
        // Assistive tools select entries through the selection (the mouse and the keys do not reach it).
        connect(widget, &QListWidget::itemSelectionChanged, this, [this, widget] {
            const QList<QListWidgetItem*> selected = widget->selectedItems();
            // An empty selection gives -1, which is ignored; a row that is already current is
            // ignored too, so only a real change reaches the control.
            const int row = selected.isEmpty() ? -1 : widget->row(selected.first());
            if (row >= 0 && row != list_.listIndex())
                user([this, row] { list_.setListIndex(row); });
        });
    }

protected:
    bool checkable() const {
        // Only ListBox has checks; a FileBox list is never checkable.
        if constexpr (std::is_same_v<C, ListBox>)
            return list_.checkable();
        else
            return false;
    }

    void draw() override {
        auto* view = static_cast<ListView*>(widget_);
        // The items are compared with the copy last shown, so an unchanged list is not rebuilt,
        // which would reset scrolling and the current row. After a rebuild, every check starts
        // false, so the loop below sets each checked row.
        if (list_.items() != shown_) {
            view->clear();
            view->addItems(list_.items());
            shown_ = list_.items();
            checks_ = QList<bool>(shown_.size(), false);
            if (checkable())
                for (int i = 0; i < view->count(); ++i)
                    view->item(i)->setCheckState(Qt::Unchecked);
        }
        if constexpr (std::is_same_v<C, ListBox>) {
            for (int i = 0; checkable() && i < view->count(); ++i) {
                // checks_ mirrors what is shown, so only rows whose check changed are set and
                // announced.
                if (checks_[i] != list_.isChecked(i)) {
                    checks_[i] = list_.isChecked(i);
                    view->item(i)->setCheckState(checks_[i] ? Qt::Checked : Qt::Unchecked);
                    announceCheck(view, i);
                }
            }
        }
        const int index = list_.listIndex();
        // Only a new current entry scrolls the list: other redraws leave the user's scrolling alone.
        if (view->currentRow() != index || (index >= 0 && !view->item(index)->isSelected())) {
            view->setCurrentRow(index);
            if (index < 0)
                view->clearSelection();
            else
                view->scrollToItem(view->item(index));
        }
    }

private:
    // The redraw runs with the list's signals blocked, so assistive tools are told of the new state here.
    static void announceCheck(ListView* view, int row) {
        // No event is built when no assistive tool is listening.
        if (!QAccessible::isActive())
            return;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(view, changed);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }

    C& list_;
    QStringList shown_;
    QList<bool> checks_;
};

class ComboBinder : public Binder {
public:
    ComboBinder(Binding& binding, ComboBox& combo, QComboBox* widget)
        : Binder(binding, combo, widget), combo_(combo) {
        // lineEdit() exists only because Binding::combo makes the box editable; a combo box that
        // is not editable would crash here.
        connect(widget, &QComboBox::activated, this,
                [this](int index) { user([this, index] { combo_.pick(index); }); });
        // Any text change that is not a redraw is the user's: typing, pasting, an assistive tool.
        connect(widget->lineEdit(), &QLineEdit::textChanged, this,
                [this](const QString& text) { user([this, text] { combo_.type(text); }); });
    }

protected:
    void draw() override {
        auto* w = static_cast<QComboBox*>(widget_);
        QLineEdit* edit = w->lineEdit();
        // The redraw blocks only the combo box, yet clear, setCurrentIndex and setText rewrite the
        // edit's text; without this blocker, textChanged would pass the program's text to type().
        const QSignalBlocker blocker(edit);
        const QString before = edit->text();
        const int cursor = edit->cursorPosition();
        if (combo_.items() != shown_) {
            w->clear();
            w->addItems(combo_.items());
            shown_ = combo_.items();
        }
        if (w->currentIndex() != combo_.listIndex())
            w->setCurrentIndex(combo_.listIndex());
        if (edit->text() != combo_.text())
            edit->setText(combo_.text());
        // Those calls can move the cursor to the end; when the text ends up as it was, the cursor
        // goes back, so typing in the middle of the text is not disturbed.
        if (edit->text() == before)
            edit->setCursorPosition(cursor);
    }

private:
    ComboBox& combo_;
    QStringList shown_;
};

// Text boxes: the focus and key hooks go to the control's user entry points and handlers.
class TextBinder : public Binder {
public:
    TextBinder(Binding& binding, TextBox& box, QWidget* widget, TextHooks& hooks)
        : Binder(binding, box, widget), box_(box) {
        hooks.onEnter = [this] {
            Main_Form* f = form();
            // Nothing happens when the form already has this box focused, so focus that returns
            // after a redraw does not run the enter handler twice.
            if (!f || f->focused == &box_)
                return;
            // The focus is recorded before the action, so followFocus at the end of the action
            // finds it already in sync and does not move focus.
            binding_->focusedBy(&box_);
            user([this] { box_.enter(); });
        };
        hooks.onLeave = [this] { user([this] { box_.leave(); }); };
        hooks.onKey = [this](int& key) {
            // The handler gets the key by reference, so a change it makes (for example, to swallow
            // the key) reaches the caller of onKey.
            if (box_.KeyPress && box_.enabled())
                user([this, &key] { box_.KeyPress(key); });
        };
    }

protected:
    TextBox& box_;
};

class LineBinder : public TextBinder {
public:
    LineBinder(Binding& binding, TextBox& box, LineEdit* widget) : TextBinder(binding, box, widget, *widget) {
        connect(widget, &QLineEdit::textChanged, this,
                [this](const QString& text) { user([this, text] { box_.type(text); }); });
    }

protected:
    void draw() override {
        auto* w = static_cast<LineEdit*>(widget_);
        // The limit is the user's: text written by the program is shown whole.
        // Setting the limit puts the cursor at the end, so only a new limit is set.
        const int limit = std::max(box_.maxLength() > 0 ? box_.maxLength() : 32767, int(box_.text().size()));
        if (w->maxLength() != limit)
            w->setMaxLength(limit);
        w->setReadOnly(box_.readOnly());
        // Set only when the text differs, since setText moves the cursor to the end.
        if (w->text() != box_.text())
            w->setText(box_.text());
    }
};

class MemoBinder : public TextBinder {
public:
    MemoBinder(Binding& binding, TextBox& box, MemoEdit* widget) : TextBinder(binding, box, widget, *widget) {
        connect(widget, &QPlainTextEdit::textChanged, this, [this, widget] {
            // The editor separates lines with "\n" while the control holds "\r\n": "a\nb" reaches
            // the control as "a\r\nb".
            const QString text = widget->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            user([this, text] { box_.type(text); });
        });
    }

protected:
    void draw() override {
        auto* w = static_cast<MemoEdit*>(widget_);
        w->setReadOnly(box_.readOnly());
        QString shown = box_.text();
        // Converting "\r\n" first and then any lone "\r" turns the control's text into the
        // editor's form, so the comparison below does not reset text that is unchanged.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (w->toPlainText() != shown)
            w->setPlainText(shown);
    }
};

class DriveBinder : public Binder {
public:
    DriveBinder(Binding& binding, DriveBox& drive, QComboBox* widget)
        : Binder(binding, drive, widget), drive_(drive) {
        // Any change of index counts, including keys and assistive tools; the redraw's own changes
        // are blocked.
        connect(widget, &QComboBox::currentIndexChanged, this, [this, widget](int index) {
            const QString text = widget->itemText(index);
            user([this, text] { drive_.pick(text); });
        });
    }

protected:
    void draw() override {
        auto* w = static_cast<QComboBox*>(widget_);
        QStringList letters;
        if (Main_Form* f = form())
            for (QChar letter : f->fs.drives())
                letters.append(QString(letter.toLower()) + QLatin1Char(':'));
        if (letters != shown_) {
            w->clear();
            w->addItems(letters);
            shown_ = letters;
        }
        const QString drive = drive_.drive().left(2).toLower();
        // "C:\Games" gives "c:"; a drive not in the list gives index -1, and the box then shows
        // nothing selected.
        w->setCurrentIndex(int(letters.indexOf(drive)));
    }

private:
    DriveBox& drive_;
    QStringList shown_;
};

class DirBinder : public Binder {
public:
    DirBinder(Binding& binding, DirBox& dir, DirView* widget) : Binder(binding, dir, widget), dir_(dir) {
        widget->onOpen = [this](const QString& path) { user([this, path] { dir_.setPath(path); }); };
    }

protected:
    void draw() override {
        QStringList subfolders;
        Main_Form* f = form();
        if (f && !dir_.path().isEmpty()) {
            // The folder list holds only non-hidden directories; a failed listing or an empty path
            // leaves it empty.
            auto listing = f->fs.list(dir_.path(), QStringLiteral("*"), ListFilter::Directories);
            if (listing)
                for (const DirEntry& entry : listing.value())
                    if (!entry.isHidden)
                        subfolders.append(entry.name);
        }
        // An unchanged path and folder list skip showPath, which would otherwise repaint the tree.
        if (dir_.path() == shownPath_ && subfolders == shownFolders_)
            return;
        shownPath_ = dir_.path();
        shownFolders_ = subfolders;
        static_cast<DirView*>(widget_)->showPath(shownPath_, shownFolders_);
    }

private:
    DirBox& dir_;
    QString shownPath_;
    QStringList shownFolders_;
};

class StackBinder : public Binder {
public:
    StackBinder(Binding& binding, QStackedLayout* layout, std::vector<std::pair<Frame*, QWidget*>> frames)
        : Binder(binding, *frames.front().first, layout->parentWidget()), layout_(layout),
          frames_(std::move(frames)) {
        // The base class watches the first frame; the other frames are watched here, so a change
        // in any frame redraws the stack.
        for (std::size_t i = 1; i < frames_.size(); ++i)
            frames_[i].first->observe([self = QPointer<StackBinder>(this)] {
                if (self && self->binding_)
                    self->binding_->request(self);
            });
    }

protected:
    // The layout's parent widget is not this binder's own, so a redraw leaves its enabled state
    // and tooltip alone.
    bool ownsWidget() const override { return false; }
    void draw() override {
        QWidget* front = frames_.front().second;
        // The last frame that says it is in front wins; if none does, the first frame's widget is
        // shown.
        for (const auto& [frame, widget] : frames_)
            if (frame->inFront())
                front = widget;
        layout_->setCurrentWidget(front);
    }

private:
    QStackedLayout* layout_;
    std::vector<std::pair<Frame*, QWidget*>> frames_;
};

} // namespace

Binder::Binder(Binding& binding, Control& control, QWidget* widget)
    : QObject(widget), binding_(&binding), control_(control), widget_(widget) {
    // The binder is a child of its widget and dies with it; the guarded pointer drops a change
    // that comes after that.
    control.observe([self = QPointer<Binder>(this)] {
        if (self && self->binding_)
            self->binding_->request(self);
    });
}

void Binder::redraw() {
    // The flag is cleared first, so a request made during draw() queues this binder again.
    pending_ = false;
    const QSignalBlocker blocker(widget_);
    if (ownsWidget()) {
        widget_->setEnabled(control_.enabled());
        // What the control does, unless the program says why it is disabled.
        const QString about = controlTip(control_.name());
        // The description by name wins when there is one, unless the control is disabled and gives
        // a reason: a disabled control whose tooltip is "Set the folder first" shows that tooltip,
        // while the same control enabled shows its description.
        const QString tip = !about.isEmpty() && (control_.toolTip().isEmpty() || control_.enabled())
                                ? about
                                : control_.toolTip();
        widget_->setToolTip(tip);
        widget_->setAccessibleDescription(tip);
    }
    draw();
}

void Binder::user(const std::function<void()>& action) {
    if (binding_)
        binding_->user(action, this);
}

Main_Form* Binder::form() const {
    return binding_ ? &binding_->form() : nullptr;
}

Binding::Binding(Main_Form& form, QWidget* root) : QObject(root), form_(form), root_(root) {
    connect(qApp, &QApplication::focusChanged, this, &Binding::focusChanged);
}

void Binding::user(const std::function<void()>& action, Binder* source) {
    // Nested actions only deepen depth_; the source is redrawn even if its control did not report
    // a change, and only the outermost call flushes the queue and follows focus.
    ++depth_;
    action();
    if (source)
        request(source);
    if (depth_ == 1) {
        flush();
        followFocus();
    }
    --depth_;
}

void Binding::request(Binder* binder) {
    // Outside any user action, a change is drawn at once; inside one, the pending flag keeps each
    // binder in the queue only once.
    if (depth_ == 0) {
        binder->redraw();
        return;
    }
    if (!binder->pending_) {
        binder->pending_ = true;
        pending_.append(binder);
    }
}

// Redraws made while redrawing (a focus move that runs a lost-focus handler) join the same loop.
void Binding::flush() {
    while (!pending_.isEmpty()) {
        // Taking the batch out lets redraws queue new requests, which the next pass of the loop
        // handles; binders deleted in the meantime are skipped.
        const QList<QPointer<Binder>> batch = std::exchange(pending_, {});
        for (const QPointer<Binder>& binder : batch)
            if (binder)
                binder->redraw();
    }
}

void Binding::followFocus() {
    Control* focused = form_.focused;
    // Focus is moved only when the focused control changed since the last sync, so the user's own
    // focus moves are not undone.
    if (focused == synced_)
        return;
    synced_ = focused;
    // A focused control with no widget calls widgetWanted first, and the widget is looked up again
    // after that call.
    if (focused && !widgetOf(focused) && widgetWanted)
        widgetWanted();
    if (QWidget* widget = widgetOf(focused); widget && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

void Binding::focusedBy(Control* control) {
    form_.focused = control;
    synced_ = control;
}

void Binding::focusChanged(QWidget*, QWidget* now) {
    // Only focus inside the root counts; a widget that belongs to no control sets the focused
    // control to null.
    if (now && root_->isAncestorOf(now))
        focusedBy(controlOf(now));
}

Control* Binding::controlOf(const QWidget* widget) const {
    // Walking up the parents maps a child widget, such as a combo box's line edit, to the control
    // of the bound widget around it.
    for (; widget && widget != root_; widget = widget->parentWidget())
        if (Control* control = controls_.value(widget))
            return control;
    return nullptr;
}

void Binding::add(Binder* binder, Control& control, QWidget* widget) {
    // The maps are filled before the first draw; order_ keeps the widgets in the order they were
    // created.
    controls_.insert(widget, &control);
    widgets_.insert(&control, widget);
    order_.append(widget);
    binder->redraw();
}

template <class B, class W, class C> W* Binding::make(W* widget, C& control) {
    widget->setObjectName(control.name());
    add(new B(*this, control, widget), control, widget);
    return widget;
}

QGroupBox* Binding::frame(Frame& frame) {
    return make<FrameBinder>(new QGroupBox, frame);
}

QLabel* Binding::label(Label& label, const QString& nameWhenEmpty) {
    auto* widget = new QLabel;
    widget->setTextFormat(Qt::PlainText);
    widget->setObjectName(label.name());
    auto* binder = new LabelBinder(*this, label, widget);
    binder->nameWhenEmpty = nameWhenEmpty;
    add(binder, label, widget);
    return widget;
}

QLabel* Binding::labelFor(Label& label, QWidget* field) {
    QLabel* widget = this->label(label);
    // The buddy lets the label's shortcut move focus to the field; the field's accessible name is
    // the caption at this moment and is not updated later.
    widget->setBuddy(field);
    field->setAccessibleName(label.caption());
    return widget;
}

QCheckBox* Binding::check(CheckBox& box) {
    return make<CheckBinder>(new QCheckBox, box);
}

QRadioButton* Binding::option(OptionButton& button) {
    return make<OptionBinder>(new QRadioButton, button);
}

QAbstractButton* Binding::button(Button& button) {
    // The cast makes the template's widget type QAbstractButton, which matches ButtonBinder's
    // constructor.
    return make<ButtonBinder>(static_cast<QAbstractButton*>(new PushButton), button);
}

QAbstractButton* Binding::pictureButton(Button& button, const QIcon& picture) {
    auto* widget = new QToolButton;
    widget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    widget->setIcon(picture);
    widget->setIconSize(QSize(48, 48));
    widget->setAutoRaise(false);
    // StrongFocus lets the picture button take focus by both tab and click.
    widget->setFocusPolicy(Qt::StrongFocus);
    return make<ButtonBinder>(static_cast<QAbstractButton*>(widget), button);
}

ListView* Binding::list(ListBox& list, const QString& accessibleName) {
    auto* widget = new ListView;
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    return make<ListBinder<ListBox>>(widget, list);
}

QComboBox* Binding::combo(ComboBox& combo) {
    auto* widget = new QComboBox;
    widget->setEditable(true);
    // Typed text is never added to the entries when Enter is pressed; editing is needed for
    // ComboBinder's line edit.
    widget->setInsertPolicy(QComboBox::NoInsert);
    widget->setCompleter(nullptr); // the typed text is the value: nothing may complete it
    widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    widget->setMinimumContentsLength(5);
    return make<ComboBinder>(widget, combo);
}

LineEdit* Binding::line(TextBox& box) {
    return make<LineBinder>(new LineEdit, box);
}

MemoEdit* Binding::memo(TextBox& box, const QString& accessibleName) {
    auto* widget = new MemoEdit;
    widget->setAccessibleName(accessibleName);
    return make<MemoBinder>(widget, box);
}

QComboBox* Binding::drive(DriveBox& drive, const QString& accessibleName) {
    auto* widget = new QComboBox;
    widget->setAccessibleName(accessibleName);
    return make<DriveBinder>(widget, drive);
}

DirView* Binding::dir(DirBox& dir, const QString& accessibleName) {
    auto* widget = new DirView;
    widget->setAccessibleName(accessibleName);
    return make<DirBinder>(widget, dir);
}

ListView* Binding::files(FileBox& files, const QString& accessibleName) {
    auto* widget = new ListView;
    widget->setAccessibleName(accessibleName);
    return make<ListBinder<FileBox>>(widget, files);
}

void Binding::stack(QStackedLayout* layout, std::vector<std::pair<Frame*, QWidget*>> frames) {
    // The stack has no widget of its own to map, so it is drawn directly instead of going through
    // add().
    auto* binder = new StackBinder(*this, layout, std::move(frames));
    binder->redraw();
}
