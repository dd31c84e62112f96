// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserInteraction.h"

#include <cstdio>

namespace wzx {

void ConsoleInteraction::showErrorMessage(const QString &text)
{
    std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(text));
}

bool ConsoleInteraction::askQuestion(const QString &text)
{
    // Prints the question with the fixed answer, so a console run never confirms anything.
    std::fprintf(stderr, "Frage: %s -> Nein\n", qUtf8Printable(text));
    return false;
}

void ConsoleInteraction::showInformation(const QString &text)
{
    std::fprintf(stderr, "Information: %s\n", qUtf8Printable(text));
}

void ConsoleInteraction::showStatus(const QString &text)
{
    // Each statement that meets the lock says so; the terminal shows it once per wait.
    static QString last;
    // The static last is shared by every ConsoleInteraction. An empty text prints nothing but
    // resets last, so the same status shows again after a clear.
    if (!text.isEmpty() && text != last)
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    last = text;
}

namespace {
UserInteraction *&current()
{
    // Null until setUserInteraction is called. The pointer is not owned, so the caller must keep
    // the object alive until it is replaced.
    static UserInteraction *instance = nullptr;
    return instance;
}
} // namespace

UserInteraction &userInteraction()
{
    static ConsoleInteraction console;
    // A null pointer, including one set by setUserInteraction(nullptr), falls back to the console
    // instance.
    return current() ? *current() : console;
}

void setUserInteraction(UserInteraction *interaction) { current() = interaction; }

} // namespace wzx
