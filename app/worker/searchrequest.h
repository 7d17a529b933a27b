#pragma once

#include "engine/wordset.h"

#include <memory>
#include <string>

namespace keyloom::worker {

/// The arguments of one phone_mnemonics call, less the Cancel flag and the
/// Progress channel, which the pool hands to the worker process separately.
struct SearchRequest {
    std::shared_ptr<const keyloom::WordSet> words;
    std::string number;
    int minLen = 1;
    bool wordsOnly = false;
    int add = 0;
};

} // namespace keyloom::worker
