# How every source of the DOS build is compiled, for the .COM programs
# (platform/dos/CMakeLists.txt) and for the check that the core compiles freestanding
# (cmake/dos_compile_check.sh, run by the test dos_freestanding_compile).
set(TAV_DOS_FLAGS
    -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie
    -fno-asynchronous-unwind-tables -nostdlib
    # Neither a stack guard (it reads %gs) nor branch-target markers (not 386 opcodes)
    # nor thread-safe statics (no threads, no run time to lock with) exist here.
    -fno-stack-protector -fcf-protection=none -fno-threadsafe-statics
    # Code, data and stack share one 64 KB segment: arguments in registers, no frame
    # pointer and 4-byte stack alignment take about a tenth off the code and some of
    # the stack. Every object is built so, and nothing else is linked (-nostdlib; the
    # assembly calls only dos_start, which takes no arguments).
    -mregparm=3 -fomit-frame-pointer -mpreferred-stack-boundary=2
    -ffunction-sections -fdata-sections -Wall -Wextra -I ${CMAKE_SOURCE_DIR}
    "-DTAV_VERSION=\"${PROJECT_VERSION}\"")
