#include "engine/readwords.h"

#include "engine/isword.h"
#include "engine/linereader.h"

namespace keyloom {

WordSet read_words(const std::string &filename)
{
    const std::unique_ptr<LineReader> reader = LineReader::open(filename, compression_for(filename));
    WordSetBuilder builder;
    std::string upper; // reused: no allocation per line
    // A line that comes in parts is far too long to be stored: it is
    // filtered and counted as it passes, never held whole.
    LineFilter longFilter;
    WordSetBuilder::LongWord longWord;
    std::string_view text;
    bool complete = false;
    bool ended = false;
    while (reader->next_part(text, complete, ended)) {
        if (!complete || longWord.size() > 0) {
            longFilter.feed(text);
            longWord.append(text);
            if (!complete)
                continue;
            if (longFilter.accepts(ended))
                builder.add(longWord);
            longFilter = LineFilter();
            longWord = WordSetBuilder::LongWord();
            continue;
        }
        // A line that a line end followed reaches the filter with its line feed.
        if (!isenglishword_line(text, ended))
            continue;
        if (text.size() > WordSet::kLongestWord) {
            // Counted, never stored: no copy of it is made.
            WordSetBuilder::LongWord word;
            word.append(text);
            builder.add(word);
            continue;
        }
        upper.clear();
        append_upper_ascii(upper, text);
        builder.add(upper);
    }
    return builder.build();
}

} // namespace keyloom
