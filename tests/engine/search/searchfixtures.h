#pragma once

#include "engine/keypad.h"
#include "engine/wordset.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace keyloom::test {

inline WordSet makeWordSet(const QStringList &words)
{
    WordSetBuilder builder;
    for (const QString &word : words)
        builder.add(word.toStdString());
    return builder.build();
}

inline QStringList toStringList(const std::vector<std::string> &lines)
{
    QStringList out;
    out.reserve(static_cast<int>(lines.size()));
    for (const std::string &line : lines)
        out << QString::fromStdString(line);
    return out;
}

class RecordingChannel : public ProgressChannel {
public:
    void put(std::uint64_t value) override { values.push_back(value); }
    std::vector<std::uint64_t> values;
};

/// Answers false to its first `falseCalls` questions, true from then on.
class CancelAfterCalls : public CancelFlag {
public:
    explicit CancelAfterCalls(long falseCalls) : falseCalls_(falseCalls) {}
    bool is_set() const override { return ++calls > falseCalls_; }
    mutable long calls = 0;

private:
    long falseCalls_;
};

/// A flag that a test raises from inside the search, e.g. from the channel.
class CancelWhen : public CancelFlag {
public:
    explicit CancelWhen(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool is_set() const override { return condition_(); }

private:
    std::function<bool()> condition_;
};

/// Runs a search and returns the message of the SearchError it raised, or an
/// empty text when it returned.
template <typename Search>
std::string errorOf(Search &&search)
{
    try {
        search();
    } catch (const SearchError &error) {
        return error.what();
    }
    return {};
}

inline std::vector<std::uint64_t> oneToN(std::uint64_t n)
{
    std::vector<std::uint64_t> values;
    for (std::uint64_t v = 1; v <= n; ++v)
        values.push_back(v);
    return values;
}

} // namespace keyloom::test
