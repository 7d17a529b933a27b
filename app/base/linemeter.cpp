/*
 * Measures a line that arrives in arbitrary byte chunks. feed decodes UTF-8 incrementally, holding
 * at most one partial multi-byte character, and holds back white space until later text shows it
 * is not trailing. Text that is not white space goes through text(), which feeds the LineFilter
 * and keeps both the word and a short head. finish() must come before the results are read, so
 * that a dangling partial sequence is counted byte by byte.
 */
#include "app/base/linemeter.h"

#include "app/base/utf8.h"

namespace keyloom {

void StrippedLineMeter::feed(std::string_view part)
{
    std::size_t i = 0;
    while (i < part.size()) {
        const auto byte = static_cast<unsigned char>(part[i]);
        if (sequenceSize_ > 0) {
            // A byte that cannot continue the held sequence ends it. The loop then looks at this
            // same byte again without advancing.
            if (!utf8::continues(static_cast<unsigned char>(sequence_[0]), sequenceSize_, byte)) {
                flushSequence(); // and this byte starts afresh
                continue;
            }
            sequence_[sequenceSize_++] = part[i++];
            if (sequenceSize_ < sequenceLength_)
                continue;
            const std::string_view character(sequence_, sequenceSize_);
            sequenceSize_ = 0;
            // A complete multi-byte white-space character is held back like an ASCII blank.
            if (utf8::trailingUnicodeWhiteSpace(character) == character.size())
                ++whiteSpace_;
            else
                text(character, 1);
            continue;
        }
        if (byte < 0x80) {
            // The common case, a run of ASCII that is not white space, at once.
            const auto *const bytes = reinterpret_cast<const unsigned char *>(part.data());
            const std::size_t size = part.size();
            std::size_t end = i;
            while (end < size && bytes[end] < 0x80 && !utf8::isAsciiWhiteSpace(bytes[end]))
                ++end;
            if (end == i) {
                ++whiteSpace_;
                ++i;
            } else {
                text(part.substr(i, end - i), qint64(end - i));
                i = end;
            }
            continue;
        }
        sequenceLength_ = utf8::sequenceLength(byte);
        // A byte that starts no valid sequence counts as one character of its own.
        if (sequenceLength_ == 0) {
            text(part.substr(i, 1), 1);
        } else {
            sequence_[0] = part[i];
            sequenceSize_ = 1;
        }
        ++i;
    }
}

void StrippedLineMeter::finish()
{
    flushSequence();
}

void StrippedLineMeter::addTo(WordSetBuilder &builder) const
{
    // An overlong word is added whole; a shorter one goes in upper-cased from head_.
    if (word_.size() > WordSet::kLongestWord) {
        builder.add(word_);
        return;
    }
    std::string upper;
    append_upper_ascii(upper, head_);
    builder.add(upper);
}

void StrippedLineMeter::text(std::string_view bytes, qint64 count)
{
    if (whiteSpace_ > 0) {
        // White space inside the line: no word, but its characters count.
        characters_ += whiteSpace_;
        whiteSpace_ = 0;
        // A run of inner white space reaches the filter as a single blank.
        filter_.feed(" ");
    }
    characters_ += count;
    filter_.feed(bytes);
    if (filter_.refused())
        return; // then only the count matters
    word_.append(bytes);
    if (head_.size() <= WordSet::kLongestWord)
        head_.append(bytes.substr(0, WordSet::kLongestWord + 1 - head_.size()));
}

void StrippedLineMeter::flushSequence()
{
    const std::size_t size = sequenceSize_;
    sequenceSize_ = 0;
    if (size > 0)
        text(std::string_view(sequence_, size), qint64(size));
}

} // namespace keyloom
