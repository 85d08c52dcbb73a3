// The page's script and style sheet (web/page.js, web/page.css), built into tavweb so
// that it serves them without any file beside it.
#pragma once

#include <string_view>

namespace tav::web {

extern const std::string_view kPageScript;
extern const std::string_view kPageStyle;

}  // namespace tav::web
