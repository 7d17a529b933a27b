/*
 * Parses the command line in getopt_long style, using kLongOptions for both long names and short
 * letters, and then runs one search. parse collects option letters with their values in order and
 * treats everything else as operands. run applies those options one by one, reads the word list,
 * calls phone_mnemonics and writes the lines out in large blocks. Help and version requests leave
 * the run by throwing Exit, with status 0 and 1 respectively. main catches that and any
 * std::exception, and turns a failed flush of out into status 1.
 */
#include "engine/cli.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <utility>

#include <sys/stat.h>

#include "engine/buildconfig.h"
#include "engine/keypad.h"
#include "engine/linereader.h"
#include "engine/readwords.h"
#include "engine/wordset.h"

namespace keyloom::cli {

namespace {

struct LongOption {
    std::string_view name;
    char letter;
    bool takesValue;
};

// No two names share a first letter, so any nonempty prefix picks one option. The empty name from
// "--=x" matches all five and is reported as not unique.
constexpr LongOption kLongOptions[] = {
    {"add-tail", 'a', true}, {"dictionary", 'd', true}, {"minlen", 'm', true},
    {"help", 'h', false},    {"version", 'v', false},
};

struct CommandLine {
    std::vector<std::pair<char, std::string>> options; // letter and value, in order
    std::vector<std::string> operands;
};

struct ParseError {
    std::string message;
};

// Only a one-byte letter can match. A multibyte character from characterLength returns null and
// becomes "not recognized".
const LongOption *shortOption(std::string_view letter)
{
    for (const LongOption &option : kLongOptions)
        if (letter.size() == 1 && letter[0] == option.letter)
            return &option;
    return nullptr;
}

// One character of a short-option group: a whole UTF-8 sequence when the
// bytes form one, so that the message names the character as typed.
std::size_t characterLength(std::string_view s)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    // Lead bytes F0 to F4 start 4-byte sequences, E0 and above start 3-byte ones, and C2 and above
    // start 2-byte ones. If the sequence is too short or a byte is not a continuation byte, one
    // byte is taken instead. Example: "-é" as C3 A9 gives length 2, so the message names "é".
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (length > s.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

void parseLong(std::string_view body, const std::vector<std::string> &args, std::size_t &next,
               CommandLine &line)
{
    const std::size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string_view::npos)
        value = std::string(body.substr(eq + 1));

    const LongOption *match = nullptr;
    int candidates = 0;
    // An exact name wins at once, even when it is also a prefix of another name. Otherwise each
    // option whose name starts with the typed text counts as a candidate.
    for (const LongOption &option : kLongOptions) {
        if (option.name == name) {
            match = &option;
            candidates = 1;
            break;
        }
        if (option.name.substr(0, name.size()) == name) {
            match = &option;
            ++candidates;
        }
    }
    const std::string typed(name);
    if (candidates == 0)
        throw ParseError{"option --" + typed + " not recognized"};
    if (candidates > 1)
        throw ParseError{"option --" + typed + " not a unique prefix"};

    const std::string full(match->name);
    // Without "=value", the next argument is taken whole, even when it begins with a dash.
    if (match->takesValue) {
        if (!value) {
            if (next >= args.size())
                throw ParseError{"option --" + full + " requires argument"};
            value = args[next++];
        }
    } else if (value) {
        throw ParseError{"option --" + full + " must not have an argument"};
    }
    // Options without a value are stored with an empty string.
    line.options.emplace_back(match->letter, value.value_or(std::string()));
}

void parseShort(std::string_view group, const std::vector<std::string> &args, std::size_t &next,
                CommandLine &line)
{
    while (!group.empty()) {
        const std::string_view letter = group.substr(0, characterLength(group));
        group.remove_prefix(letter.size());
        const LongOption *option = shortOption(letter);
        if (!option)
            throw ParseError{"option -" + std::string(letter) + " not recognized"};
        std::string value;
        if (option->takesValue) {
            // The rest of the group is the value: "-ha2" gives h, then a with "2".
            if (!group.empty()) {
                value = std::string(group);
                group = {};
            } else if (next < args.size()) {
                value = args[next++];
            } else {
                throw ParseError{"option -" + std::string(letter) + " requires argument"};
            }
        }
        line.options.emplace_back(option->letter, std::move(value));
    }
}

CommandLine parse(const std::vector<std::string> &args)
{
    CommandLine line;
    // args[0] is the program name and is skipped.
    std::size_t next = 1;
    while (next < args.size()) {
        const std::string &arg = args[next++];
        if (arg == "--") {
            line.operands.insert(line.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(next),
                                 args.end());
            break;
        }
        // A lone "-" falls through to the operands because of the size check.
        if (arg.compare(0, 2, "--") == 0)
            parseLong(std::string_view(arg).substr(2), args, next, line);
        else if (arg.size() > 1 && arg[0] == '-')
            parseShort(std::string_view(arg).substr(1), args, next, line);
        else
            line.operands.push_back(arg);
    }
    return line;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

/// A whole decimal number with optional blanks around it and a leading sign.
std::optional<long> parseWhole(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Example: " +2 " trims to "2" and gives 2, while "2.0" and "" give nullopt. Once the value
    // exceeds 1000000 it stops growing, so long digit runs cannot overflow.
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Saturate: any number this large is out of every range asked for.
        value = value > 1000000 ? value : value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

/// Whether something of that name exists; links are followed, so a
/// dangling link does not count.
bool exists(const std::string &name)
{
    struct stat st;
    // A name with an embedded NUL would be cut short by c_str, so it counts as absent.
    return name.find('\0') == std::string::npos && ::stat(name.c_str(), &st) == 0;
}

void writeResults(std::ostream &out, const std::vector<std::string> &lines)
{
    // An empty result still prints one empty line.
    if (lines.empty()) {
        out << '\n';
        return;
    }
    // Lines are gathered into a buffer of about 1 MiB, and the buffer is written whenever it
    // reaches that size. The last partial block is written after the loop.
    constexpr std::size_t kBlock = 1 << 20;
    std::string block;
    block.reserve(kBlock + 64);
    for (const std::string &line : lines) {
        block += line;
        block += '\n';
        if (block.size() >= kBlock) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    int minLen = 3;
    int add = 0;
    std::string wordlist = default_wordlist();

    CommandLine line;
    try {
        line = parse(args);
    } catch (const ParseError &e) {
        // _help throws Exit, so line is never used after a parse error.
        _help(out, e.message);
    }

    // Options apply in the order given. _help and _show_version throw, so these cases need no
    // break, and options after -h or -v are never checked. A repeated -d is checked each time, and
    // the last one wins.
    for (const auto &[letter, value] : line.options) {
        switch (letter) {
        case 'h':
            _help(out);
        case 'v':
            _show_version(err);
        case 'd':
            wordlist = value;
            if (!exists(wordlist))
                _help(out, "Dictionary file \"" + wordlist + "\" not found.");
            break;
        case 'a': {
            const std::optional<long> n = parseWhole(value);
            // add stays 0 unless the option sets it to 1 or 2.
            if (!n || *n < 1 || *n > 2)
                _help(out, "ADDTAIL must be either 1 or 2.");
            add = static_cast<int>(*n);
            break;
        }
        case 'm': {
            const std::optional<long> n = parseWhole(value);
            if (!n || *n < 1 || *n > MAXDIGITS)
                _help(out, "MINLEN must be a whole number from 1 to " + std::to_string(MAXDIGITS) + ".");
            minLen = static_cast<int>(*n);
            break;
        }
        default:
            break;
        }
    }

    if (line.operands.empty())
        _help(out, "Missing PhoneNumber");
    // Only the first operand is used, and any others are ignored.
    const std::string &number = line.operands.front();

    WordSet words;
    try {
        words = read_words(wordlist);
    } catch (const ReadError &e) {
        err << "Cannot open or read word list file \"" << wordlist << "\". Reason: " << e.what()
            << ".\n\n";
        return 1;
    }
    // A list that reads without error but keeps no words ends in help, not in an error status.
    if (words.empty())
        _help(out, "No acceptable words in wordlist.");

    std::vector<std::string> results;
    try {
        results = phone_mnemonics(words, number, minLen, false, add);
    } catch (const SearchError &e) {
        err << e.what() << '\n';
        return 1;
    }
    writeResults(out, results);
    return 0;
}

} // namespace

// Splits the text on blanks and pads to four fields, so fields 1 to 3 exist, possibly empty. Field
// 1, cut at its last '.', gives app_name, and with no '.' the whole field is used. Field 2 is the
// version, and field 3 is the date with '/' turned into '-'.
Identity parse_rcsid(std::string_view rcsid)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < rcsid.size()) {
        while (pos < rcsid.size() && isBlank(rcsid[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < rcsid.size() && !isBlank(rcsid[pos]))
            ++pos;
        if (pos > start)
            fields.push_back(rcsid.substr(start, pos - start));
    }
    fields.resize(std::max<std::size_t>(fields.size(), 4));

    Identity id;
    const std::string_view file = fields[1];
    id.app_name = std::string(file.substr(0, file.rfind('.')));
    id.version = std::string(fields[2]);
    id.date = std::string(fields[3]);
    for (char &c : id.date)
        if (c == '/')
            c = '-';
    return id;
}

const Identity &identity()
{
    // Parsed once, on the first call.
    static const Identity id = parse_rcsid(KEYLOOM_ENGINE_RCSID);
    return id;
}

std::string default_wordlist() { return KEYLOOM_DEFAULT_WORDLIST; }

std::string usage_text()
{
    const std::string &name = identity().app_name;
    return name + " - Put words into a phone number, retaining other digits.\n"
           "Use: " + name + " [-a ADDTAIL] [-m MINLEN] [-d DICTIONARY] PhoneNumber\n"
           "     " + name + " -h|--help|v|--version\n"
           "OPTIONS:\n"
           "  ADDTAIL    - addtional number of letters allowed at end (1 or 2)\n"
           "  MINLEN     - minimum acceptable word length\n"
           "  DICTIONARY - name of user word list (with mixed case contents)\n"
           "Option -a2 causes a longish run time.";
}

std::string version_text()
{
    const Identity &id = identity();
    return "Name:    " + id.app_name + "\nVersion: " + id.version + "\nDate:    " + id.date +
           "\nAuthors: " KEYLOOM_ENGINE_AUTHORS;
}

void _help(std::ostream &out, std::string_view err)
{
    if (!err.empty())
        out << err << "\n\n";
    out << usage_text() << '\n';
    // Help ends with status 0, whether it was asked for or caused by an error.
    throw Exit{0};
}

void _show_version(std::ostream &err)
{
    err << version_text() << '\n';
    throw Exit{1};
}

// Exit carries the status from _help and _show_version. Other exceptions are reported with the
// program name.
int main(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    int status;
    try {
        status = run(args, out, err);
    } catch (const Exit &exit) {
        status = exit.status;
    } catch (const std::exception &e) {
        err << identity().app_name << ": " << e.what() << '\n';
        status = 1;
    }
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush()) {
        err << "Cannot write to standard output.\n";
        status = 1;
    }
    return status;
}

} // namespace keyloom::cli
