#pragma once

#include <string>
#include <string_view>

namespace keyloom {

/// `line` with every "-" removed that has a digit on both sides, so that each
/// run of kept digits becomes one part: 2-A-8-0 gives 2-A-80.
std::string _pack_digits(std::string_view line);

/// Sort key of a packed line, higher is better: 50 for a line without
/// digits, plus one per letter, minus two per dash.
int _line_rank(std::string_view line);

} // namespace keyloom
