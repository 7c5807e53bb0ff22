// Key E: the external program, the map editors GKBUILD and MAKEMAP on the
// selected map, and a new empty map when no map is selected.
#pragma once

#include "platform/platform.h"

namespace gk {

// Runs ExternalProgram from its own directory (which stays current). An
// editor gets the selected map's name; a map that lies elsewhere is copied
// into the editor's directory first and back afterwards. With no map
// selected an editor is not started: CreateNewMap runs instead. Every
// refusal leaves a message on the cleared screen.
void RunExternalProgram(Platform& platform);

// Asks for a name, creates an empty map of that name in the top map
// directory and selects it. An existing file is replaced only when the
// player says so; a name that cannot be created leaves a line and nothing
// else.
void CreateNewMap(Platform& platform);

}  // namespace gk
