#include "engine/readwords.h"

#include "engine/isword.h"
#include "engine/linereader.h"

namespace keyloom {

WordSet read_words(const std::string &filename)
{
    const std::unique_ptr<LineReader> reader = LineReader::open(filename, compression_for(filename));
    WordSetBuilder builder;
    std::string line; // reused: no allocation per line
    std::string_view text;
    bool ended = false;
    while (reader->next(text, ended)) {
        // A line that passes without its line feed passes with it too (the
        // feed only lengthens it), so the copy with the feed is made only
        // for the lines that fail the quick test.
        if (!isenglishword(text)) {
            if (!ended)
                continue;
            line.assign(text);
            line.push_back('\n');
            if (!isenglishword(line))
                continue;
        }
        line.clear();
        append_upper_ascii(line, text);
        builder.add(line);
    }
    return builder.build();
}

} // namespace keyloom
