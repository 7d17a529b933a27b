/*
 * Reads a word list line by line into a set for the window: trailing white space is stripped,
 * characters count toward a cap, and lines the English-word filter accepts are kept in upper case.
 * Lines that arrive whole are handled directly, while lines in parts go through a meter that
 * strips and counts them. A process-wide optional in the seams part lets tests replace the two
 * list names the window reads.
 */
#include "app/base/windowwordlist.h"

#include "app/base/filename.h"
#include "app/base/linemeter.h"
#include "app/base/textformat.h"
#include "app/base/utf8.h"
#include "engine/isword.h"
#include "engine/linereader.h"

#include <QFile>

#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace keyloom {

namespace {

/// The length of the valid UTF-8 sequence at the start of `text`, 0 if there is none.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = utf8::sequenceLength(lead);
    // A lead that begins no sequence, or a sequence cut short by the end of the text, yields 0, so
    // the caller counts one byte.
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        // For example, E0 9F BF fails at i=1, since after E0 the second byte must be at least A0.
        if (!utf8::continues(lead, i, byte(i)))
            return 0;
    }
    return length;
}

QString truncationMessage(const QString &name, qint64 total)
{
    return QStringLiteral("File \"") + name + QStringLiteral("\" has too many characters (>")
           + withThousands(total) + QStringLiteral("). Truncating.");
}

QString openOrReadMessage(const QString &name, const QString &reason)
{
    return QStringLiteral("Cannot open or cannot read word list file<br>\"") + name
           + QStringLiteral("\".<br>Reason: ") + reason + QStringLiteral(".\n");
}

} // namespace

std::string_view stripTrailingWhiteSpace(std::string_view line)
{
    // This repeats because both kinds may alternate: "word", a space, U+00A0 and a tab lose the
    // tab, then U+00A0's two bytes, then the space.
    for (;;) {
        if (!line.empty() && utf8::isAsciiWhiteSpace(static_cast<unsigned char>(line.back()))) {
            line.remove_suffix(1);
        } else if (const std::size_t length = utf8::trailingUnicodeWhiteSpace(line)) {
            line.remove_suffix(length);
        } else {
            return line;
        }
    }
}

qint64 countCharacters(std::string_view text)
{
    qint64 count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sequenceLength(text.substr(i));
        // An invalid byte advances by one and counts as one character, so "a", 0xFF, "b" counts 3.
        i += length ? length : 1;
        ++count;
    }
    return count;
}

WordSet readWindowWordList(const QString &filename, const MessageSink &showError, const MessageSink &dbg,
                           qint64 readMax)
{
    const QString fn = _std_file_name(filename);
    const bool fromStdin = fn == QLatin1String("-");
    const QString shownName = fromStdin ? QStringLiteral("<stdin>") : fn;

    WordSetBuilder builder;
    qint64 total = 0;
    bool truncated = false;
    try {
        std::unique_ptr<LineReader> source;
        if (fromStdin) {
            source = LineReader::from_fd(STDIN_FILENO);
        } else {
            const std::string path = QFile::encodeName(fn).toStdString();
            source = LineReader::open(path, compression_for(path));
        }
        std::string_view part;
        bool complete = false;
        bool ended = false;
        std::string upper;
        // A line that comes in parts is measured as it passes, never held
        // whole; it is read to its end even past the cap, since the message
        // gives the total with the whole line.
        StrippedLineMeter longLine;
        bool inParts = false;
        while (source->next_part(part, complete, ended)) {
            // Both the incomplete parts and the final part that completes the line go to the
            // meter; inParts records that an earlier part was incomplete.
            if (!complete || inParts) {
                longLine.feed(part);
                inParts = !complete;
                if (inParts)
                    continue;
                longLine.finish();
                total += longLine.characters();
                // The test is strict: with readMax 10, lines of 4 and 6 characters reach a total
                // of exactly 10, and both are kept.
                if (total > readMax) {
                    truncated = true;
                    break;
                }
                if (longLine.accepted())
                    longLine.addTo(builder);
                longLine = StrippedLineMeter();
                continue;
            }
            const std::string_view stripped = stripTrailingWhiteSpace(part);
            total += countCharacters(stripped);
            if (total > readMax) {
                truncated = true;
                break;
            }
            // The filter takes ASCII letters only, so text that is not valid
            // UTF-8 is refused here like any other non-word.
            if (isenglishword(stripped)) {
                // upper is one buffer used for every line, so it is emptied before each word.
                upper.clear();
                append_upper_ascii(upper, stripped);
                builder.add(upper);
            }
        }
    } catch (const ReadError &failure) {
        // showError may be empty; a failure then just returns the empty set, and dbg is never
        // called.
        if (showError)
            showError(openOrReadMessage(shownName, QString::fromLocal8Bit(failure.what())));
        return WordSet();
    }

    if (truncated && showError)
        showError(truncationMessage(shownName, total));
    WordSet words = builder.build();
    if (dbg)
        dbg(withThousands(qint64(words.size())) + QStringLiteral(" words used from \"") + fn
            + QLatin1Char('"'));
    return words;
}

namespace seams {

namespace {
// A function-local static: one optional shared by every call, empty until a test sets it.
std::optional<WindowWordLists> &forcedLists()
{
    static std::optional<WindowWordLists> lists;
    return lists;
}
} // namespace

WindowWordLists windowWordLists()
{
    // A test's lists take precedence; otherwise the small and large names are read from identity()
    // on each call.
    if (forcedLists())
        return *forcedLists();
    const AppIdentity &id = identity();
    return {id._small_wordlist, id._large_wordlist};
}

void setWindowWordLists(std::optional<WindowWordLists> lists)
{
    forcedLists() = std::move(lists);
}

} // namespace seams

} // namespace keyloom
