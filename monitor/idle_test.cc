/*
 * Runs IdleRelease against simulated interrupts that answer as a chosen machine would and record
 * each call as text. The tests compare the kind found, and the recorded calls in their exact
 * order, for detection and release apart. A last case has no interrupt services at all.
 */
#include "monitor/idle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/simulated_interrupts.h"

namespace tav {
namespace {

using Calls = std::vector<std::string>;

// These must match the simulation's recorded text to the letter, registers included.
const std::string kDesqviewCheck = "INT 21h AX=2B01 CX=4445 DX=5351";
const std::string kWindowsCheck = "INT 2Fh AX=1600";
const std::string kVersionCheck = "INT 21h AX=3000";
// The order matters: the time slice is given up between the switch to DESQview's stack and the
// switch back.
const Calls kDesqviewRelease = {"INT 15h AX=101A", "INT 15h AX=1000", "INT 15h AX=1025"};
const Calls kMultiplexRelease = {"INT 2Fh AX=1680"};
const Calls kOs2Release = {"OS/2 idle"};

// The middle fields set the simulation's answers; `kind` and `release` are what must come of them.
struct Machine {
  const char* what;
  bool desqview;
  std::uint8_t windows_answer;
  std::uint8_t dos_major;
  std::uint8_t dos_minor;
  MultitaskerKind kind;
  Calls release;
};

// The rows stand at the detectors' limits: DOS 10 is below the 20 that means OS/2, and minor 10 is
// the first that counts as 2.1. In the last two rows several detectors would hit, so the kind
// shows which one runs first.
const Machine kMachines[] = {
    {"plain DOS", false, 0x00, 6, 22, MultitaskerKind::none, {}},
    {"DESQview", true, 0x00, 6, 22, MultitaskerKind::desqview, kDesqviewRelease},
    {"Windows check answered 80h", false, 0x80, 6, 22, MultitaskerKind::none, {}},
    {"Windows check answered 01h", false, 0x01, 6, 22, MultitaskerKind::none, {}},
    {"Windows check answered 02h", false, 0x02, 6, 22, MultitaskerKind::none, {}},
    {"Windows 3 enhanced mode", false, 0x03, 6, 22, MultitaskerKind::windows_enhanced,
     kMultiplexRelease},
    {"Windows 4", false, 0x04, 7, 10, MultitaskerKind::windows_enhanced, kMultiplexRelease},
    {"OS/2 1.x reports DOS 10", false, 0x00, 10, 30, MultitaskerKind::none, {}},
    {"OS/2 2.0", false, 0x00, 20, 0, MultitaskerKind::os2_20, kMultiplexRelease},
    {"OS/2 2.1", false, 0x00, 20, 10, MultitaskerKind::os2_21_or_later, kOs2Release},
    {"OS/2 Warp 3", false, 0x00, 20, 30, MultitaskerKind::os2_21_or_later, kOs2Release},
    {"DESQview under Windows under OS/2", true, 0x03, 20, 30, MultitaskerKind::desqview,
     kDesqviewRelease},
    {"Windows under OS/2", false, 0x03, 20, 30, MultitaskerKind::windows_enhanced,
     kMultiplexRelease},
};

TEST(IdleRelease, DetectsTheKindAndReleasesInItsOwnWay) {
  for (const Machine& machine : kMachines) {
    SCOPED_TRACE(machine.what);
    SimulatedInterrupts interrupts;
    interrupts.desqview = machine.desqview;
    interrupts.windows_answer = machine.windows_answer;
    interrupts.dos_major = machine.dos_major;
    interrupts.dos_minor = machine.dos_minor;
    IdleRelease idle(&interrupts);
    idle.detect_multitasker();
    EXPECT_EQ(idle.multitasker_kind(), machine.kind);

    // Detection has recorded its own calls; dropping them leaves only those of the release to
    // compare.
    interrupts.calls.clear();
    idle.release_time_slice();
    EXPECT_EQ(interrupts.calls, machine.release);
  }
}

TEST(IdleRelease, DetectorsRunInOrderUntilTheFirstHit) {
  SimulatedInterrupts plain;
  IdleRelease(&plain).detect_multitasker();
  // The version is asked for twice because the two OS/2 detectors each make the call themselves.
  EXPECT_EQ(plain.calls, (Calls{kDesqviewCheck, kWindowsCheck, kVersionCheck, kVersionCheck}));

  SimulatedInterrupts desqview;
  desqview.desqview = true;
  IdleRelease(&desqview).detect_multitasker();
  EXPECT_EQ(desqview.calls, Calls{kDesqviewCheck});

  // Version 20.0 hits at the first OS/2 detector, so here the version check is recorded once.
  SimulatedInterrupts os2;
  os2.dos_major = 20;
  os2.dos_minor = 0;
  IdleRelease(&os2).detect_multitasker();
  EXPECT_EQ(os2.calls, (Calls{kDesqviewCheck, kWindowsCheck, kVersionCheck}));
}

TEST(IdleRelease, WithoutInterruptServicesThereIsNoMultitasker) {
  IdleRelease idle(nullptr);
  idle.detect_multitasker();
  EXPECT_EQ(idle.multitasker_kind(), MultitaskerKind::none);
  // Nothing to compare: the call must just return without using the null services.
  idle.release_time_slice();
}

}  // namespace
}  // namespace tav
