// Text made safe for an HTML page: for element content and quoted attribute values.
#pragma once

#include <string>
#include <string_view>

namespace tav::web {

/// `utf8` with &, <, >, " and ' written as character references, so that no text can
/// open an element, end an attribute or start an entity.
std::string html_escaped(std::string_view utf8);

}  // namespace tav::web
