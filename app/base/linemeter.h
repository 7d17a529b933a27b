#pragma once

#include "engine/isword.h"
#include "engine/wordset.h"

#include <QtGlobal>

#include <string>
#include <string_view>

namespace keyloom {

/// The window reader's view of a line that comes in parts: its characters
/// without trailing white space, as countCharacters(stripTrailingWhiteSpace())
/// counts them, and whether isenglishword() takes that stripped line. Only a
/// few bytes of the line are held, however long it is.
class StrippedLineMeter {
public:
    /// The next bytes of the line, in order; a part may end inside a
    /// character.
    void feed(std::string_view part);
    /// Ends the line; characters() and accepted() hold from then on.
    void finish();

    qint64 characters() const { return characters_; }
    bool accepted() const { return filter_.accepts(false); }
    /// Adds the accepted line, in upper case, to `builder`.
    void addTo(WordSetBuilder &builder) const;

private:
    /// `bytes`, which hold `count` characters none of which is white space.
    void text(std::string_view bytes, qint64 count);
    /// Each byte of the unfinished sequence is a character of its own.
    void flushSequence();

    qint64 characters_ = 0; ///< up to the last character that is not white space
    qint64 whiteSpace_ = 0; ///< white-space characters after it
    char sequence_[4] = {}; ///< a multi-byte character not yet complete
    std::size_t sequenceSize_ = 0;
    std::size_t sequenceLength_ = 0;
    LineFilter filter_;
    WordSetBuilder::LongWord word_;
    std::string head_; ///< the first letters, enough to hold any storable word
};

} // namespace keyloom
