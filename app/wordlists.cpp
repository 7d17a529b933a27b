#include "app/base/debugtrace.h"
#include "app/base/windowwordlist.h"
#include "app/mainwindow.h"

#include <future>
#include <utility>
#include <vector>

MainWindow::WordSetPtr MainWindow::read_words(const QString &filename)
{
    return std::make_shared<const keyloom::WordSet>(keyloom::readWindowWordList(
        filename, [this](const QString &s) { show_error(s); }, [](const QString &s) { keyloom::DBG(s); }));
}

void MainWindow::read_both_word_lists()
{
    // Most of the start-up time goes into the large list, so it is read on a
    // second thread while this one reads the small list. Its messages wait
    // and are given here afterwards, in the order a reader on this thread
    // would have given them; error boxes must come from the GUI thread anyway.
    struct Message {
        bool isError;
        QString text;
    };
    const keyloom::seams::WindowWordLists lists = keyloom::seams::windowWordLists();
    auto large = std::async(std::launch::async, [path = lists.large] {
        std::vector<Message> messages;
        keyloom::WordSet words = keyloom::readWindowWordList(
            path, [&messages](const QString &s) { messages.push_back({true, s}); },
            [&messages](const QString &s) { messages.push_back({false, s}); });
        return std::make_pair(std::move(words), std::move(messages));
    });

    small_words = read_words(lists.small);

    auto [words, messages] = large.get();
    for (const Message &message : messages) {
        if (message.isError)
            show_error(message.text);
        else
            keyloom::DBG(message.text);
    }
    large_words = std::make_shared<const keyloom::WordSet>(std::move(words));
}
