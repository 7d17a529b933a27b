#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace keyloom {

class WordSet;

/// Most digits a phone number may have; also the largest minimum word length.
inline constexpr int MAXDIGITS = 10;
/// Most extra letters after the last digit.
inline constexpr int MAXADD = 2;
/// Message of the error that ends a cancelled search.
inline constexpr std::string_view CANCEL_MSG = "subprocess canceled";

/// Keypad letters of ITU-T E.161 by digit value; 0 and 1 carry none.
inline constexpr std::array<std::string_view, 10> DIGIT_TO_LETTERS = {
    "", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};

/// Raised for bad arguments and for a cancel alike; callers tell them apart
/// by the message only (compare with CANCEL_MSG).
class SearchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Tested by the search right after each word it places; never set by it.
class CancelFlag {
public:
    virtual ~CancelFlag() = default;
    virtual bool is_set() const = 0;
};

/// Receives one Progress value (1, 2, 3, ...) per placed word. `put` must not
/// block: the search calls it once per placement, unthrottled.
class ProgressChannel {
public:
    virtual ~ProgressChannel() = default;
    virtual void put(std::uint64_t value) = 0;
};

/// The ASCII digits of `number`, after the search's argument checks in their
/// order; throws SearchError with the first check's message that fails.
std::string checked_digits(std::string_view number, int minLen, int add);

/// Every way to write the digits of `number` as dash-separated words and kept
/// digits, best first. Throws SearchError on bad arguments and on a cancel.
std::vector<std::string> phone_mnemonics(const WordSet &words, std::string_view number,
                                         int minLen = 1, bool wordsOnly = false, int add = 0,
                                         const CancelFlag *cancel_event = nullptr,
                                         ProgressChannel *progress_queue = nullptr);

} // namespace keyloom
