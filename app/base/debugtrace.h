#pragma once

#include <QString>

#include <vector>

namespace keyloom {

/// The debug trace: while switched on, writes "DEBUG: ", `s` and a line feed
/// to standard error in one write; otherwise does nothing.
void DBG(const QString &s);

void setDebugTrace(bool on);
bool debugTraceOn();

/// Switches the trace on when the first argument after the program path is
/// exactly "DEBUG", and removes that argument so Qt never sees it; otherwise
/// switches it off and leaves `args` alone. Needs no application object.
/// Returns whether the trace is on.
bool applyDebugSwitch(std::vector<char *> &args);


} // namespace keyloom
