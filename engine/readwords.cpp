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
        line.assign(text);
        if (ended)
            line.push_back('\n');
        if (!isenglishword(line))
            continue;
        if (ended)
            line.pop_back();
        for (char &c : line)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        builder.add(line);
    }
    return builder.build();
}

} // namespace keyloom
