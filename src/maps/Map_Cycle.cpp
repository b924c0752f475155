#include "Map_Cycle.h"

#include "Command_Line.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "WindowsPath.h"

#include <optional>

namespace {

// The map code of the entry selected in ExistingMaps_List; none when nothing is selected (an empty
// catalogue). A full name no longer in the catalogue gives the empty code. The list holds full names only
// while the long form is chosen; with neither form chosen it shows codes, which must not be translated.
std::optional<QString> selectedMapCode(Main_Form& form) {
    const int index = form.ExistingMaps_List.listIndex();
    if (index < 0)
        return std::nullopt;
    const QString text = form.ExistingMaps_List.item(index);
    if (!form.CycleLongNames_Option.value())
        return text;
    return Map_Name_Translator(form, text);
}

Status writeCycle(Main_Form& form) {
    const QString file = Map_Cycle_File(form);
    const Status status = form.fs.writeLines(file, form.CycleMaps_List.items());
    form.reportWrite(file, status);
    return status;
}

} // namespace

QString Map_Cycle_File(const Main_Form& form) {
    return gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\maps.txt"));
}

void Populate_CycleMaps_List(Main_Form& form) {
    form.CycleMaps_List.clear();
    if (form.ExeFound_Label.caption() != QStringLiteral("Correct directory"))
        return;
    // A missing or unreadable file is an empty rotation.
    const Result<QStringList> lines = form.fs.readLines(Map_Cycle_File(form));
    if (!lines)
        return;
    form.CycleMaps_List.addItems(lines.value());
    form.CycleMaps_List.setListIndex(form.CycleMaps_List.count() > 0 ? 0 : -1);
}

Status AddToEnd_Com_Click(Main_Form& form) {
    const auto code = selectedMapCode(form);
    if (!code)
        return Status::success();
    form.CycleMaps_List.addItem(*code);
    return writeCycle(form);
}

Status InsertBefore_Com_Click(Main_Form& form) {
    const auto code = selectedMapCode(form);
    if (!code)
        return Status::success();
    const int selected = form.CycleMaps_List.listIndex();
    if (selected >= 0)
        form.CycleMaps_List.insertItem(selected, *code);
    else
        form.CycleMaps_List.addItem(*code);
    return writeCycle(form);
}

Status Remove_Com_Click(Main_Form& form) {
    ListBox& list = form.CycleMaps_List;
    const int selected = list.listIndex();
    if (selected >= 0) {
        list.removeItem(selected);
        // The entry that followed takes the place; after the last entry, the new last one.
        list.setListIndex(selected < list.count() ? selected : list.count() - 1);
    }
    return writeCycle(form);
}
