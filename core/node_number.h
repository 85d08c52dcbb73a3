// A node number as a person writes it on a command line or in a drop file: decimal
// digits only, from 1 to the highest 16-bit number, the range of the host's node
// numbers.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace tav {

inline constexpr std::uint16_t kHighestNodeNumber = std::numeric_limits<std::uint16_t>::max();

/// `text` as a node number from 1 to kHighestNodeNumber, all of it decimal digits
/// (leading zeros allowed); false otherwise.
bool parse_node_number(std::string_view text, std::uint16_t& node);

}  // namespace tav
