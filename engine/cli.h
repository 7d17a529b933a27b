#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The command-line front end of the engine, keyloomOstrel. Everything runs
// in-process on the streams it is given; ending the program is an Exit
// thrown by the exits below and turned into the exit status by main().

namespace keyloom::cli {

struct Identity {
    std::string app_name; ///< field 1 without its extension
    std::string version;  ///< field 2
    std::string date;     ///< field 3, "/" replaced by "-"
};

/// Identity from a revision identification line such as
/// "$Id: keyloomOstrel.cpp,v 2.35 2026/09/05 10:37:46-04 keyloom Exp $";
/// fields are separated by runs of white space, missing ones are empty.
Identity parse_rcsid(std::string_view rcsid);

/// This build's identity, from KEYLOOM_ENGINE_RCSID.
const Identity &identity();
/// The word list read when -d is not given.
std::string default_wordlist();

/// The eight lines of the usage text, without a final line feed.
std::string usage_text();
/// Name, version, date and authors on four lines, without a final line feed.
std::string version_text();

/// Thrown to end the program once its output is written.
struct Exit {
    int status;
};

/// Writes `err` (when not empty) and an empty line, then the usage text, to
/// `out`; ends the program with status 0.
[[noreturn]] void _help(std::ostream &out, std::string_view err = {});
/// Writes the version text to `err`; ends the program with status 1.
[[noreturn]] void _show_version(std::ostream &err);

/// Runs the program on `args` (program name first) and returns its exit
/// status; results and help go to `out`, the version and failures to `err`.
int main(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace keyloom::cli
