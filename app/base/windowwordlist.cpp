#include "app/base/windowwordlist.h"

#include "app/base/filename.h"
#include "app/base/textformat.h"
#include "engine/isword.h"
#include "engine/linereader.h"

#include <QFile>

#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace keyloom {

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

/// The length of the valid UTF-8 sequence at the start of `text`, 0 if there is none.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

bool isAsciiWhiteSpace(unsigned char c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
}

/// The UTF-8 forms of the white-space characters beyond ASCII: U+0085,
/// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t trailingUnicodeWhiteSpace(std::string_view text)
{
    const auto endsWith = [&](std::string_view suffix) {
        return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    };
    if (endsWith("\xC2\x85") || endsWith("\xC2\xA0"))
        return 2;
    if (text.size() < 3)
        return 0;
    const std::string_view last = text.substr(text.size() - 3);
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(last[i]); };
    const bool generalSpace = b(0) == 0xE2 && b(1) == 0x80
                              && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF);
    if (generalSpace || last == "\xE1\x9A\x80" || last == "\xE2\x81\x9F" || last == "\xE3\x80\x80")
        return 3;
    return 0;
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
    for (;;) {
        if (!line.empty() && isAsciiWhiteSpace(static_cast<unsigned char>(line.back()))) {
            line.remove_suffix(1);
        } else if (const std::size_t length = trailingUnicodeWhiteSpace(line)) {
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
        std::string_view line;
        bool ended = false;
        std::string upper;
        while (source->next(line, ended)) {
            const std::string_view stripped = stripTrailingWhiteSpace(line);
            total += countCharacters(stripped);
            if (total > readMax) {
                truncated = true;
                break;
            }
            // The filter takes ASCII letters only, so text that is not valid
            // UTF-8 is refused here like any other non-word.
            if (isenglishword(stripped)) {
                upper.clear();
                append_upper_ascii(upper, stripped);
                builder.add(upper);
            }
        }
    } catch (const ReadError &failure) {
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
std::optional<WindowWordLists> &forcedLists()
{
    static std::optional<WindowWordLists> lists;
    return lists;
}
} // namespace

WindowWordLists windowWordLists()
{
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
