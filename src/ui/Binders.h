#pragma once

#include "Main_Form.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedLayout;
class QWidget;
class DirView;
class LineEdit;
class ListView;
class MemoEdit;
class Binding;

// Keeps one widget in step with one control. The control is the truth: a user action on the widget goes
// to the control's user entry point, and every change of the control redraws the widget from it with
// the widget's signals blocked, so a redraw never runs a handler a second time.
class Binder : public QObject {
public:
    Binder(Binding& binding, Control& control, QWidget* widget);
    // Copies the control's state (enabled, tool tip, then the kind's own) into the widget.
    void redraw();

protected:
    virtual void draw() = 0;
    // Whether the control's enabled state and tool tip are the widget's (not so for a frame stack).
    virtual bool ownsWidget() const { return true; }
    // Runs a user's action on the form through the binding; this widget is redrawn afterwards even
    // when the control did not change, so a widget that changed itself is put back.
    void user(const std::function<void()>& action);
    Main_Form* form() const;

    QPointer<Binding> binding_;
    Control& control_;
    QWidget* widget_;

private:
    friend class Binding;
    bool pending_ = false;
};

// The binding of one window to the form: creates the bound widgets, runs user actions, batches the
// redraws an action causes, and keeps the widget focus and the form's focused control in step.
class Binding : public QObject {
public:
    Binding(Main_Form& form, QWidget* root);

    Main_Form& form() { return form_; }

    // Runs `action` (a call of a control's user entry point). The redraws it causes are made once, when
    // the outermost action ends; then the widget focus follows a focus move made by the logic.
    void user(const std::function<void()>& action, Binder* source = nullptr);
    // Redraws now, or when the running action ends.
    void request(Binder* binder);

    // The user moved the focus to `control`'s widget.
    void focusedBy(Control* control);
    Control* controlOf(const QWidget* widget) const;
    QWidget* widgetOf(const Control* control) const { return widgets_.value(control); }
    void add(Binder* binder, Control& control, QWidget* widget);
    // The bound widgets in the order they were made, which is the reading order of the window.
    const QList<QWidget*>& madeInOrder() const { return order_; }

    // Bound widgets, each named after its control. `accessibleName` names a field that has no caption and
    // no label of its own.
    QGroupBox* frame(Frame& frame);
    // A label that says something by itself (a check's result): its text is its name for assistive tools,
    // `nameWhenEmpty` while it has none.
    QLabel* label(Label& label, const QString& nameWhenEmpty = QString());
    // The label in front of `field`: its text names the field for assistive tools too.
    QLabel* labelFor(Label& label, QWidget* field);
    QCheckBox* check(CheckBox& box);
    QRadioButton* option(OptionButton& button);
    QAbstractButton* button(Button& button);
    QAbstractButton* pictureButton(Button& button, const QIcon& picture);
    ListView* list(ListBox& list, const QString& accessibleName = QString());
    QComboBox* combo(ComboBox& combo);
    LineEdit* line(TextBox& box);
    MemoEdit* memo(TextBox& box, const QString& accessibleName);
    QComboBox* drive(DriveBox& drive, const QString& accessibleName);
    DirView* dir(DirBox& dir, const QString& accessibleName);
    ListView* files(FileBox& files, const QString& accessibleName);
    // Frames lying on top of each other: the layout shows the one in front (the first while none is).
    void stack(QStackedLayout* layout, std::vector<std::pair<Frame*, QWidget*>> frames);

    // Called when the logic moves the focus to a control that has no widget yet (its page is not made).
    std::function<void()> widgetWanted;

private:
    void focusChanged(QWidget* old, QWidget* now);
    void flush();
    void followFocus();
    template <class B, class W, class C> W* make(W* widget, C& control);

    Main_Form& form_;
    QWidget* root_;
    int depth_ = 0;
    QList<QPointer<Binder>> pending_;
    QList<QWidget*> order_;
    QHash<const QWidget*, Control*> controls_;
    QHash<const Control*, QWidget*> widgets_;
    // The form's focused control as last matched by the widget focus.
    Control* synced_ = nullptr;
};
