/*
 * Carries out the window's preset actions against the settings store and keeps current_ in step
 * with the name remembered there. Each action reads or writes presets, reports failures through
 * the form's dialogs, and ends in done(). done() stores a changed current name and then calls
 * onChange so the view redraws. Every name the user types passes through askName, which asks again
 * until it gets a valid name or the user cancels.
 */
#include "Preset_Panel.h"

#include "Dialogs.h"
#include "Main_Form.h"
#include "SettingsStore.h"
#include "Startup.h"

#include <utility>

// A preset given here is remembered at once through done(). onChange is still empty during
// construction, so no view is told.
Preset_Panel::Preset_Panel(Main_Form& form, QString current)
    : form_(form), current_(std::move(current)), remembered_(Remembered_Preset(form.store)) {
    if (current_.isEmpty())
        current_ = remembered_;
    else
        done();
}

QStringList Preset_Panel::names() const {
    return Preset_Names(form_.store);
}

bool Preset_Panel::changed() const {
    // With no current preset there is nothing to differ from, so the setup never counts as
    // changed.
    if (current_.isEmpty())
        return false;
    const std::optional<Preset> stored = Read_Preset(form_.store, current_);
    // A current preset deleted by another copy counts as changed, so Save would write it again.
    return !stored || Preset_From_Form(form_, current_) != *stored;
}

void Preset_Panel::choose(const QString& name) {
    // Read afresh, since another copy may have deleted it after the list was drawn.
    const std::optional<Preset> preset = Read_Preset(form_.store, name);
    if (!preset) {
        form_.dialogs.message(QStringLiteral("The preset \"%1\" no longer exists.").arg(name),
                              QStringLiteral("Preset"), MessageIcon::Warning);
        return done();
    }
    // The preset is written as the saved setup and the form restores from that, the same path a
    // start of the program takes. If writing fails, current_ stays as it was.
    const Status saved = Make_Saved_Setup(form_.store, *preset);
    if (!saved.ok()) {
        form_.dialogs.message(saved.error(), QStringLiteral("Preset Not Chosen"), MessageIcon::Critical);
        return done();
    }
    current_ = name;
    Restore_Saved_Setup(form_);
    done();
}

void Preset_Panel::save() {
    if (!current_.isEmpty())
        store(Preset_From_Form(form_, current_));
    done();
}

void Preset_Panel::saveAs() {
    // The current name is offered as the suggestion. If storing fails, store has shown the error
    // and current_ keeps its old value.
    const QString name =
        askName(QStringLiteral("Name of the new preset:"), QStringLiteral("Save Preset As"), current_);
    if (!name.isEmpty() && store(Preset_From_Form(form_, name)).ok())
        current_ = name;
    done();
}

void Preset_Panel::rename() {
    if (current_.isEmpty())
        return done();
    const QString title = QStringLiteral("Rename Preset");
    // Passing current_ as keeping lets the same name through without the replace question. That
    // name then ends the rename with nothing changed.
    const QString name =
        askName(QStringLiteral("New name of the preset \"%1\":").arg(current_), title, current_, current_);
    if (name.isEmpty() || name == current_)
        return done();
    // A preset of that name was confirmed to go: the renamed one takes its place.
    Delete_Preset(form_.store, name);
    const Status renamed = Rename_Preset(form_.store, current_, name);
    if (renamed.ok())
        current_ = name;
    else
        form_.dialogs.message(renamed.error(), title, MessageIcon::Critical);
    done();
}

void Preset_Panel::remove() {
    if (!current_.isEmpty() &&
        form_.dialogs.question(QStringLiteral("Delete the preset \"%1\"?").arg(current_),
                               QStringLiteral("Delete Preset"), MessageIcon::Question, DefaultAnswer::No)) {
        Delete_Preset(form_.store, current_);
        current_.clear();
    }
    done();
}

void Preset_Panel::exportFile() {
    // Nothing is exported when no preset is current, when it is gone from the store, or when no
    // file chooser was set.
    const std::optional<Preset> preset =
        current_.isEmpty() ? std::nullopt : Read_Preset(form_.store, current_);
    const QString title = QStringLiteral("Export Preset");
    if (!preset || !chooseFile)
        return done();
    // Reuses the shortcut's slug: "My DM" gives "skarnhold-my-dm.desktop", offered as
    // "skarnhold-my-dm.ini".
    QString suggested = Preset_Desktop_File_Name(current_);
    suggested.replace(QStringLiteral(".desktop"), QStringLiteral(".ini"));
    const QString path = chooseFile(title, suggested, true);
    if (!path.isEmpty()) {
        const Status written = Write_Preset_File(path, *preset);
        if (!written.ok())
            form_.dialogs.message(written.error(), title, MessageIcon::Critical);
    }
    done();
}

void Preset_Panel::importFile() {
    const QString title = QStringLiteral("Import Preset");
    const QString path = chooseFile ? chooseFile(title, QString(), false) : QString();
    if (path.isEmpty())
        return done();
    const Result<Preset_File> read = Read_Preset_File(path);
    if (!read) {
        form_.dialogs.message(read.error() + QStringLiteral("\n\nNothing was imported."), title,
                              MessageIcon::Critical);
        return done();
    }
    Preset preset = read.value().preset;
    // A file without a name, or with the name of an existing preset, makes the user choose a name.
    // askName still asks before replacing.
    if (preset.name.isEmpty() || Read_Preset(form_.store, preset.name))
        preset.name = askName(QStringLiteral("Name of the imported preset:"), title, preset.name);
    if (preset.name.isEmpty() || !store(preset).ok())
        return done();
    // Warnings are shown only once the preset is stored, so a cancelled import reports nothing.
    if (!read.value().warnings.isEmpty())
        form_.dialogs.message(
            QStringLiteral("The preset \"%1\" was imported without these lines:\n").arg(preset.name) +
                read.value().warnings.join(QLatin1Char('\n')),
            title, MessageIcon::Warning);
    done();
}

QString Preset_Panel::askName(const QString& prompt, const QString& title, const QString& suggested,
                              const QString& keeping) {
    QString name = suggested;
    for (;;) {
        // Each round shows the last text typed, so a rejected name can be corrected rather than
        // typed again.
        name = form_.dialogs.input(prompt, title, name);
        // Empty input counts as cancelling, also when the user clears the box and confirms.
        if (name.isEmpty())
            return {};
        name = name.trimmed();
        if (const QString why = Check_Preset_Name(name); !why.isEmpty()) {
            QString text = why;
            // Check_Preset_Name's reasons start in lower case, and why is never empty here. The
            // first letter is raised and a full stop added.
            text[0] = text[0].toUpper();
            form_.dialogs.message(text + QLatin1Char('.'), title, MessageIcon::Warning);
            continue;
        }
        // Declining the replace question loops back to the prompt with that name still filled in.
        if (name == keeping || !Read_Preset(form_.store, name) ||
            form_.dialogs.question(QStringLiteral("A preset \"%1\" exists already. Replace it?").arg(name),
                                   title, MessageIcon::Question, DefaultAnswer::No))
            return name;
    }
}

Status Preset_Panel::store(const Preset& preset) {
    // The failure is shown here, so callers only test ok().
    const Status saved = Save_Preset(form_.store, preset);
    if (!saved.ok())
        form_.dialogs.message(saved.error(), QStringLiteral("Preset Not Saved"), MessageIcon::Critical);
    return saved;
}

void Preset_Panel::done() {
    // The next start shows the same preset as current.
    if (current_ != remembered_ && Remember_Preset(form_.store, current_).ok())
        remembered_ = current_;
    if (onChange)
        onChange();
}
