#pragma once

#include "engine/keypad.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace keyloom::bench {

/// The keypad search as a literal walk: every letter string with at least
/// `minLen` letters is looked up in a hash set, with no pruning by prefix,
/// and the raw lines are packed and sorted twice afterwards. Same arguments,
/// errors, Progress values and cancel points as keyloom::phone_mnemonics;
/// it is the baseline of the benchmark and the oracle of the tests.
std::vector<std::string> plain_phone_mnemonics(const std::unordered_set<std::string> &words,
                                               std::string_view number, int minLen = 1,
                                               bool wordsOnly = false, int add = 0,
                                               const CancelFlag *cancel_event = nullptr,
                                               ProgressChannel *progress_queue = nullptr);

} // namespace keyloom::bench
