#include "Map_Editor.h"

#include "Dialogs.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"
#include "Map_Cycle.h"
#include "SettingsStore.h"

#include <optional>

namespace {

bool bothBoxesHoldText(const Main_Form& form) {
    return !form.FullName_Text.text().isEmpty() && !form.MapCode_Text.text().isEmpty();
}

void enterAddingMode(Main_Form& form) {
    form.Edit_Mode = 0;
    form.AddMap_Frame.setCaption(QStringLiteral("Add New Map"));
}

void emptyBoxes(Main_Form& form) {
    form.FullName_Text.setText(QString());
    form.MapCode_Text.setText(QString());
}

// The entry (full name, code) of the selected line of the list in view; none while nothing is selected,
// which every refresh leaves, or when the entry is no longer stored. It is the pair at the line's position
// while the section is as listed; another copy of the program or a script may have changed the store since,
// and then the pair that the line shows is sought, so an edit or a deletion never takes another entry.
std::optional<QPair<QString, QString>> selectedEntry(const Main_Form& form) {
    const int index = form.CurMaps_List.listIndex();
    if (index < 0)
        return std::nullopt;
    const QString line = form.CurMaps_List.item(index);
    const auto shows = [&line](const QPair<QString, QString>& pair) {
        return line == pair.second + QLatin1String("     ") + pair.first;
    };
    const SettingPairs pairs = form.store.Read_Section(Section_In_View(form));
    if (index < pairs.size() && shows(pairs[index]))
        return pairs[index];
    for (const auto& pair : pairs)
        if (shows(pair))
            return pair;
    return std::nullopt;
}

// Enter in either box saves, like "Save Map"; in adding mode the focus goes back to the map-code box.
void keyPress(Main_Form& form, int keyAscii) {
    if (keyAscii != 13 || !bothBoxesHoldText(form))
        return;
    if (form.Edit_Mode == 0) {
        Add_New_Map(form);
        form.setFocus(form.MapCode_Text);
    } else {
        Edit_Old_Map(form, form.FullName_Text.text(), form.MapCode_Text.text());
    }
}

// A code the rotation reader would split is not stored: the user is told which character and why.
Status refusedCode(Main_Form& form, const QString& code) {
    const auto fault = Map_Code_Fault(code);
    if (!fault)
        return Status::success();
    const QString text =
        QStringLiteral("The map code \"%1\" holds \"%2\". A map code may hold only letters, digits and "
                       "\"_ - / \\\": the add-on reads any other character in maps.txt as the end of a map "
                       "name. The map was not saved.")
            .arg(code, QString(*fault));
    form.dialogs.message(text, QStringLiteral("Map Code"), MessageIcon::Warning);
    return Status::failure(text);
}

} // namespace

void Prepare_to_Edit(Main_Form& form) {
    const auto entry = selectedEntry(form);
    if (!entry)
        return;
    form.Edit_Mode = 1;
    form.Old_Full_Name.clear();
    // The edit ends in the catalogue it began in, whatever view is chosen meanwhile.
    form.Edit_Section = Section_In_View(form);
    form.AddMap_Frame.setCaption(QStringLiteral("Edit Selected Map"));
    form.FullName_Text.setText(entry->first);
    form.MapCode_Text.setText(entry->second);
}

Status Add_New_Map(Main_Form& form) {
    if (const Status refused = refusedCode(form, form.MapCode_Text.text()); !refused.ok())
        return refused;
    Settle_Map_Lists(form);
    const Status saved =
        form.store.Save_Setting(Section_In_View(form), form.FullName_Text.text(), form.MapCode_Text.text());
    form.reportWrite(form.store.path(), saved);
    CurrentMaps_Refresh(form);
    // What the user typed stays in the boxes until it is stored.
    if (saved.ok())
        emptyBoxes(form);
    return saved;
}

Status Edit_Old_Map(Main_Form& form, const QString& MapName, const QString& MapCode) {
    if (const Status refused = refusedCode(form, MapCode); !refused.ok())
        return refused;
    if (form.Old_Full_Name.isEmpty())
        form.Old_Full_Name = form.FullName_Text.text();
    const QString section = form.Edit_Section.isEmpty() ? Section_In_View(form) : form.Edit_Section;
    Settle_Map_Lists(form);
    // The new entry is stored before the old one goes, so a failed write loses nothing. Under an unchanged
    // name the new code replaces the old in place and the entry keeps its position.
    const Status saved = form.store.Save_Setting(section, MapName, MapCode);
    form.reportWrite(form.store.path(), saved);
    if (saved.ok()) {
        if (form.Old_Full_Name != MapName)
            form.store.Delete_Key(section,
                                  form.Old_Full_Name); // a name no longer stored is nothing to delete
        enterAddingMode(form);
        form.Edit_Section.clear();
        emptyBoxes(form);
    }
    CurrentMaps_Refresh(form);
    return saved;
}

void CurMaps_List_Click(Main_Form& form) {
    form.Delete_Com.setEnabled(true);
    form.Edit_Com.setEnabled(true);
    if (form.Edit_Mode == 1)
        Prepare_to_Edit(form);
}

void Edit_Com_Click(Main_Form& form) {
    Prepare_to_Edit(form);
}

void Delete_Com_Click(Main_Form& form) {
    if (form.CurMaps_List.listIndex() < 0)
        return;
    if (!form.dialogs.question(QStringLiteral("Are you sure you want to delete this map from the list?"),
                               QStringLiteral("Delete Confirmation"), MessageIcon::None, DefaultAnswer::No))
        return;
    Settle_Map_Lists(form);
    if (const auto entry = selectedEntry(form))
        form.store.Delete_Key(Section_In_View(form), entry->first);
    CurrentMaps_Refresh(form);
}

void AddMap_Com_Click(Main_Form& form) {
    if (form.Edit_Mode == 0)
        Add_New_Map(form);
    else
        Edit_Old_Map(form, form.FullName_Text.text(), form.MapCode_Text.text());
    form.setFocus(form.MapCode_Text);
}

void Cancel_Com_Click(Main_Form& form) {
    emptyBoxes(form);
    enterAddingMode(form);
    form.Edit_Section.clear();
}

void FullName_Text_KeyPress(Main_Form& form, int& KeyAscii) {
    keyPress(form, KeyAscii);
}
void MapCode_Text_KeyPress(Main_Form& form, int& KeyAscii) {
    keyPress(form, KeyAscii);
}

void FullName_Text_Change(Main_Form& form) {
    form.AddMap_Com.setEnabled(bothBoxesHoldText(form));
}

void MapCode_Text_Change(Main_Form& form) {
    const bool both = bothBoxesHoldText(form);
    form.AddMap_Com.setEnabled(both);
    form.Cancel_Com.setEnabled(both);
}

void FullName_Text_GotFocus(Main_Form& form) {
    // The first entry into the box during an edit captures the stored name; entering it again after
    // changing the name must not make the changed name the one that saving replaces.
    if (form.Old_Full_Name.isEmpty())
        form.Old_Full_Name = form.FullName_Text.text();
}
