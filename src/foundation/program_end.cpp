/*
 * Holds one atomic flag that records that the program was told to end, which tests reset.
 */
#include "foundation/program_end.h"

#include <atomic>

namespace bedrivo {

namespace {
std::atomic<bool> g_endRequested{false};
}

void RequestProgramEnd() { g_endRequested = true; }
bool ProgramEndRequested() { return g_endRequested; }
void ResetProgramEnd() { g_endRequested = false; }

}  // namespace bedrivo
