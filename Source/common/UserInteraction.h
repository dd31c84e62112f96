// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace wzx {

// What the core needs of the user: the three message dialogs ("Fehler", "Frage", "Information")
// and the hourglass. The window application implements it with dialogs, the command line on the
// terminal, tests with scripted answers. The core never opens a window itself.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;
    virtual void showErrorMessage(const QString &text) = 0;
    // true for "Ja", false for "Nein"
    virtual bool askQuestion(const QString &text) = 0;
    virtual void showInformation(const QString &text) = 0;
    // A question with answers of its own (button captions, in order): the index of the answer chosen.
    // `safe` is the answer of the default button and of Escape. Without a dialog of its own, the
    // question is asked as a yes/no question between the first two answers.
    virtual int askChoice(const QString &text, const QStringList &answers, int safe)
    {
        (void)answers;
        (void)safe;
        return askQuestion(text) ? 0 : 1;
    }
    // Asks for a password (the database server wants one that libpq's own ways did not give): true with
    // *password when the user gave one. The answer is kept in memory only, never written or shown.
    // Without a dialog of its own there is no one to ask.
    virtual bool askPassword(const QString &text, QString *password)
    {
        (void)text;
        (void)password;
        return false;
    }
    // Long steps show the hourglass; calls nest.
    virtual void beginBusy() {}
    virtual void endBusy() {}
    // A passing status line (waiting for the database); an empty text clears it.
    virtual void showStatus(const QString &text) { (void)text; }
};

// Writes messages to stderr and answers every question with "Nein". The default until the
// application, the command line or a test installs its own.
class ConsoleInteraction : public UserInteraction
{
public:
    void showErrorMessage(const QString &text) override;
    bool askQuestion(const QString &text) override;
    void showInformation(const QString &text) override;
    void showStatus(const QString &text) override;
};

// The process-wide instance; never null. setUserInteraction(nullptr) restores the console one.
UserInteraction &userInteraction();
void setUserInteraction(UserInteraction *interaction);

// Installs an interaction for the lifetime of the object and gives the earlier one back afterwards,
// also when the scope is left by an error. The instance is the window thread's: a worker thread reaches
// the user through its task's own interface (ImportFeedback), never through this one.
class ScopedUserInteraction
{
public:
    explicit ScopedUserInteraction(UserInteraction *interaction)
        : m_previous(&userInteraction())
    {
        setUserInteraction(interaction);
    }
    ~ScopedUserInteraction() { setUserInteraction(m_previous); }
    ScopedUserInteraction(const ScopedUserInteraction &) = delete;
    ScopedUserInteraction &operator=(const ScopedUserInteraction &) = delete;

private:
    UserInteraction *m_previous;
};

inline void ShowErrorMessage(const QString &text) { userInteraction().showErrorMessage(text); }
inline bool AskQuestion(const QString &text) { return userInteraction().askQuestion(text); }
inline void ShowInformation(const QString &text) { userInteraction().showInformation(text); }
inline int AskChoice(const QString &text, const QStringList &answers, int safe)
{
    return userInteraction().askChoice(text, answers, safe);
}
// A question before something is destroyed: "Ja" or "Nein", with "Nein" the default button.
inline bool AskBeforeDestroying(const QString &text)
{
    return AskChoice(text, {QStringLiteral("Ja"), QStringLiteral("Nein")}, 1) == 0;
}

// Shows the hourglass for the lifetime of the object.
class BusyScope
{
public:
    BusyScope() { userInteraction().beginBusy(); }
    ~BusyScope() { userInteraction().endBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace wzx
