#pragma once

#include <QString>
#include <QStringList>

struct Main_Form;
class FileSystem;

// The players folder of the game directory ("C:\Quake2\baseq2\players") and the folder of one model in it.
QString Players_Dir(const Main_Form& form);
QString Model_Dir(const Main_Form& form, const QString& model);

// Every subfolder of the players folder, as the listing spells it; empty when the folder is missing.
QStringList Model_Names(const FileSystem& fs, const QString& playersDir);
// The skins of a model folder: every "*.pcx" whose name ends in exactly "i.pcx" or "i.PCX", less its last
// six characters ("grunt_i.pcx" gives "grunt", "xi.pcx" the empty skin).
QStringList Skin_Names(const FileSystem& fs, const QString& modelDir);

// Appends the models of the game directory to Model_Combo; callers that refill the box empty it first.
void Search_For_Models(Main_Form& form);
// Empties Skin_Combo and lists the skins of the model named by the text of Model_Combo.
void Refill_Skin_Combo(Main_Form& form);
// The user picked a model: list its skins and show the first one (or none).
void Model_Combo_Click(Main_Form& form);
