// The suite's version, as the programs' --version shows it; kept equal to the version
// in the top-level CMakeLists.txt.
#pragma once

namespace tav {

inline constexpr char kSuiteVersion[] = "0.1.0";

}  // namespace tav
