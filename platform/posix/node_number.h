// A node number as a person writes it on a command line or in a drop file: decimal
// digits only, from 1 to 65535, the range of the host's node numbers.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

/// `text` as a node number from 1 to 65535, all of it decimal digits; false otherwise.
bool parse_node_number(const std::string& text, std::uint16_t& node);

}  // namespace tav
