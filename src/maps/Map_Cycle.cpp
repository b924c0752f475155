#include "Map_Cycle.h"

#include "Addon_Files.h"
#include "Command_Line.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "WindowsPath.h"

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

// A code the add-on would read as other maps, or as none, stays out of the rotation; the user is told why.
bool fitsRotation(Main_Form& form, const QString& code) {
    QString problem;
    if (code.isEmpty())
        problem = QStringLiteral("The selected map has no map code in the catalogue.");
    else if (const auto fault = Map_Code_Fault(code))
        problem =
            QStringLiteral("The map code \"%1\" holds \"%2\": the add-on reads only letters, digits and "
                           "\"_ - / \\\" in a map name of maps.txt, so it would not play this map.")
                .arg(code, *fault);
    else if (code.size() > game::MaxRotationNameChars)
        problem =
            QStringLiteral("The map code \"%1\" has %2 characters, and the add-on keeps at most %3 in a "
                           "map name of maps.txt.")
                .arg(code)
                .arg(code.size())
                .arg(game::MaxRotationNameChars);
    else if (Rotation_Maps(form.CycleLines).size() >= size_t(game::MaxRotationMaps))
        problem = QStringLiteral("The rotation holds %1 maps, the most the add-on reads.")
                      .arg(game::MaxRotationMaps);
    if (problem.isEmpty())
        return true;
    form.dialogs.message(problem + QStringLiteral(" It was not added to the rotation."),
                         QStringLiteral("Map Cycle"), MessageIcon::Warning);
    return false;
}

QStringList rotationNames(const QStringList& lines) {
    QStringList names;
    for (const RotationMap& map : Rotation_Maps(lines))
        names.append(map.Name);
    return names;
}

// Writes the lines and shows their rotation with entry `selected` selected (-1: none). The lines are first
// read back as the add-on reads them: when it would not play `expected`, the change is undone and the user
// told, and nothing is written.
Status writeCycle(Main_Form& form, int selected, const QStringList& previous, const QStringList& expected) {
    QStringList written;
    for (const QString& line : form.CycleLines)
        written.append(FileSystem::decode(FileSystem::encode(line)));
    if (rotationNames(written) != expected) {
        form.CycleLines = previous;
        const QString text =
            QStringLiteral("The add-on would not read %1 as the rotation shown after this change, "
                           "so it was not made.")
                .arg(Map_Cycle_File(form));
        form.dialogs.message(text, QStringLiteral("Map Cycle"), MessageIcon::Warning);
        return Status::failure(text);
    }
    ListBox& list = form.CycleMaps_List;
    list.clear();
    QStringList names;
    for (const RotationMap& map : Rotation_Maps(form.CycleLines))
        names.append(map.Name);
    list.addItems(names);
    list.setListIndex(selected < list.count() ? selected : list.count() - 1);
    const QString file = Map_Cycle_File(form);
    const Status status = form.fs.writeLines(file, form.CycleLines);
    form.reportWrite(file, status);
    return status;
}

std::optional<RotationMap> selectedMap(const Main_Form& form) {
    const int selected = form.CycleMaps_List.listIndex();
    const auto maps = Rotation_Maps(form.CycleLines);
    if (selected < 0 || selected >= int(maps.size()))
        return std::nullopt;
    return maps[size_t(selected)];
}

} // namespace

QString Map_Cycle_File(const Main_Form& form) {
    return gameFilePath(form.Dir1.path(), QStringLiteral("eraser\\maps.txt"));
}

std::vector<RotationMap> Rotation_Maps(const QStringList& lines) {
    return game::readMapsTxt(lines);
}

std::optional<QChar> Map_Code_Fault(const QString& code) {
    for (QChar c : code)
        if (!game::inMapName(c))
            return c;
    return std::nullopt;
}

void Populate_CycleMaps_List(Main_Form& form) {
    form.CycleMaps_List.clear();
    form.CycleLines.clear();
    if (form.ExeFound_Label.caption() != QStringLiteral("Correct directory"))
        return;
    // A missing or unreadable file is an empty rotation.
    const Result<QStringList> lines = form.fs.readLines(Map_Cycle_File(form));
    if (!lines)
        return;
    form.CycleLines = lines.value();
    QStringList names;
    for (const RotationMap& map : Rotation_Maps(form.CycleLines))
        names.append(map.Name);
    form.CycleMaps_List.addItems(names);
    form.CycleMaps_List.setListIndex(form.CycleMaps_List.count() > 0 ? 0 : -1);
}

Status AddToEnd_Com_Click(Main_Form& form) {
    const auto code = selectedMapCode(form);
    if (!code || !fitsRotation(form, *code))
        return Status::success();
    const QStringList previous = form.CycleLines;
    const QStringList expected = rotationNames(previous) << *code;
    form.CycleLines.append(*code);
    return writeCycle(form, form.CycleMaps_List.listIndex(), previous, expected);
}

Status InsertBefore_Com_Click(Main_Form& form) {
    const auto code = selectedMapCode(form);
    if (!code || !fitsRotation(form, *code))
        return Status::success();
    const auto before = selectedMap(form);
    const QStringList previous = form.CycleLines;
    QStringList expected = rotationNames(previous);
    if (!before) {
        form.CycleLines.append(*code);
        return writeCycle(form, -1, previous, expected << *code);
    }
    const auto maps = Rotation_Maps(form.CycleLines);
    const int index = form.CycleMaps_List.listIndex();
    // The first map of its line gets a line of its own before it; a later one gets the new code beside it.
    if (index == 0 || maps[size_t(index - 1)].Line != before->Line)
        form.CycleLines.insert(before->Line, *code);
    else
        form.CycleLines[before->Line].insert(before->Start, *code + QLatin1Char(' '));
    expected.insert(index, *code);
    return writeCycle(form, index + 1, previous, expected);
}

Status Remove_Com_Click(Main_Form& form) {
    const int selected = form.CycleMaps_List.listIndex();
    const QStringList previous = form.CycleLines;
    QStringList expected = rotationNames(previous);
    if (const auto map = selectedMap(form)) {
        expected.removeAt(selected);
        QString& line = form.CycleLines[map->Line];
        const auto blank = [&line](qsizetype at) { return line[at] == u' ' || line[at] == u'\t'; };
        qsizetype start = map->Start;
        qsizetype end = start + map->Name.size();
        while (end < line.size() && blank(end))
            ++end;
        // The last name of a line takes the blanks before it along.
        if (end == line.size())
            while (start > 0 && blank(start - 1))
                --start;
        line.remove(start, end - start);
        // A line left with nothing but blanks goes with its map.
        if (line.trimmed().isEmpty())
            form.CycleLines.removeAt(map->Line);
    }
    // The entry that followed takes the place; after the last entry, the new last one.
    return writeCycle(form, selected, previous, expected);
}
