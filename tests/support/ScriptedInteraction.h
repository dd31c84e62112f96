// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "common/UserInteraction.h"

#include <QQueue>
#include <QStringList>

namespace wzx::test {

// Records every message and answers questions from a queue ("Nein" when it runs dry).
// Installs itself as the process-wide interaction while it lives.
class ScriptedInteraction : public UserInteraction
{
public:
    ScriptedInteraction() { setUserInteraction(this); }
    ~ScriptedInteraction() override { setUserInteraction(nullptr); }

    void showErrorMessage(const QString &text) override { errors << text; }
    bool askQuestion(const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    // Answered from `choices` (by index) while it holds any; else as a yes/no question.
    int askChoice(const QString &text, const QStringList &answers, int safe) override
    {
        if (choices.isEmpty())
            return UserInteraction::askChoice(text, answers, safe);
        questions << text;
        return choices.dequeue();
    }
    void showInformation(const QString &text) override { informations << text; }
    void beginBusy() override { ++busyDepth; ++busyCount; }
    void endBusy() override { --busyDepth; }

    QQueue<bool> answers;
    QQueue<int> choices;
    QStringList errors;
    QStringList questions;
    QStringList informations;
    int busyDepth = 0;
    int busyCount = 0;
};

} // namespace wzx::test
