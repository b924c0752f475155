#include "Player_Models.h"

#include "FileSystem.h"
#include "Main_Form.h"
#include "WindowsPath.h"

QString Players_Dir(const Main_Form& form) {
    return gameFilePath(form.Dir1.path(), QStringLiteral("baseq2\\players"));
}

QString Model_Dir(const Main_Form& form, const QString& model) {
    return Players_Dir(form) + QLatin1Char('\\') + model;
}

QStringList Model_Names(const FileSystem& fs, const QString& playersDir) {
    QStringList names;
    // Hidden models are listed like any other, so their marks need not be read.
    const auto entries = fs.list(playersDir, QStringLiteral("*"), ListFilter::Directories, HiddenMarks::Skip);
    if (!entries.ok())
        return names;
    for (const DirEntry& entry : entries.value())
        if (entry.isDirectory && entry.name != QLatin1String(".") && entry.name != QLatin1String(".."))
            names.append(entry.name);
    return names;
}

QStringList Skin_Names(const FileSystem& fs, const QString& modelDir) {
    QStringList skins;
    const auto entries = fs.list(modelDir, QStringLiteral("*.pcx"), ListFilter::Files);
    if (!entries.ok())
        return skins;
    for (const DirEntry& entry : entries.value()) {
        const QString& name = entry.name;
        // The icon test is exact, letter case included. A bare "i.pcx" has no skin name in front of its
        // "_i.pcx" and gives nothing.
        const bool icon = name.endsWith(QLatin1String("i.pcx"), Qt::CaseSensitive) ||
                          name.endsWith(QLatin1String("i.PCX"), Qt::CaseSensitive);
        if (icon && name.size() >= 6)
            skins.append(name.left(name.size() - 6));
    }
    return skins;
}

void Search_For_Models(Main_Form& form) {
    form.Model_Combo.addItems(Model_Names(form.fs, Players_Dir(form)));
}

void Refill_Skin_Combo(Main_Form& form) {
    form.Skin_Combo.clear();
    const QString model = form.Model_Combo.text();
    // An empty model would name the players folder itself, whose images are no skins.
    if (!model.isEmpty())
        form.Skin_Combo.addItems(Skin_Names(form.fs, Model_Dir(form, model)));
}

void Model_Combo_Click(Main_Form& form) {
    Refill_Skin_Combo(form);
    form.Skin_Combo.setText(form.Skin_Combo.items().value(0));
}
