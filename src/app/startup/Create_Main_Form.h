#pragma once

#include "Main_Form.h"

#include <memory>

// The main window's record with every handler wired: what the real window and every test drive.
std::unique_ptr<Main_Form> Create_Main_Form(Services services);
