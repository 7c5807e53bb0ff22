// One call that puts every value of the system back as a fresh process has it.
#pragma once

namespace gk {

// Resets the values of every library and the shell's own, the file-level
// ones included (for tests, which run many Mappers in one process). A
// library's new value belongs in that library's own reset.
void ResetMapperState();

}  // namespace gk
