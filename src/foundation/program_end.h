#pragma once
// The program was told to end (SIGTERM, SIGINT) while it runs. Questions asked after that
// take their default answer without a window, and the start-up does not go on to the main
// window, so that every exit path reaches the steps that stop what the program started.
namespace bedrivo {

void RequestProgramEnd();
bool ProgramEndRequested();
// Tests.
void ResetProgramEnd();

}  // namespace bedrivo
