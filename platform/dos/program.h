// The entry every DOS program of the suite defines: the start-up (start.cc) calls it
// with the command line split into arguments, argument 0 the program's own path, and
// ends the program with its result as the ERRORLEVEL.
#pragma once

namespace tav::dos {

int program_main(int count, const char* const* arguments);

}  // namespace tav::dos
