// The suite's version, as the programs' --version shows it: the project version of the
// top-level CMakeLists.txt, handed in by the build.
#pragma once

namespace tav {

inline constexpr char kSuiteVersion[] = TAV_VERSION;

}  // namespace tav
