/*
 * Builds the main window's record from the given services and wires the launch, chat, map, bot and
 * install handling onto it, in that order, before handing it over.
 */
#include "Create_Main_Form.h"

#include "Wire_Bots.h"
#include "Wire_Chat.h"
#include "Wire_Install.h"
#include "Wire_Launch.h"
#include "Wire_Maps.h"

std::unique_ptr<Main_Form> Create_Main_Form(Services services) {
    auto form = std::make_unique<Main_Form>(services);
    Wire_Launch(*form);
    Wire_Chat(*form);
    Wire_Maps(*form);
    Wire_Bots(*form);
    Wire_Install(*form);
    return form;
}
