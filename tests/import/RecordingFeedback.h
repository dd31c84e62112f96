// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "import/ImportFeedback.h"

#include <QQueue>
#include <QStringList>

namespace wzx::test {

// Records every question and message of an import and answers from queues ("Nein" when one runs dry).
class RecordingFeedback : public ImportFeedback
{
public:
    // Each question is recorded before the answer is taken. An empty queue answers false.
    bool askImportFolder(const QString &question) override
    {
        questions << question;
        return folderAnswers.isEmpty() ? false : folderAnswers.dequeue();
    }
    bool askReplaceDuplicate(const QString &question) override
    {
        questions << question;
        return duplicateAnswers.isEmpty() ? false : duplicateAnswers.dequeue();
    }
    // From duplicateChoices while it holds any, else "Ja"/"Nein" from duplicateAnswers.
    DuplicateAnswer askDuplicate(const QString &question) override
    {
        // Only the queued-choice branch records the question here. Otherwise the base class
        // decides how to ask.
        if (duplicateChoices.isEmpty())
            return ImportFeedback::askDuplicate(question);
        questions << question;
        return duplicateChoices.dequeue();
    }
    void showError(const QString &text) override { errors << text; }
    void showSummary(const QString &text) override { summaries << text; }
    void reportAlreadyImported(const QString &text) override { alreadyImported << text; }
    // Only non-empty texts on panel 2 are kept, in files. Texts for other panels are ignored.
    void setStatus(const QString &text, int panel) override
    {
        if (panel == 2 && !text.isEmpty())
            files << text;
    }

    // Each progress update is kept as its text, in arrival order.
    void setRunProgress(const RunProgress &progress) override { runProgress << progress.text(); }

    QStringList runProgress;
    QQueue<bool> folderAnswers;
    QQueue<bool> duplicateAnswers;
    QQueue<DuplicateAnswer> duplicateChoices;
    QStringList questions;
    QStringList errors;
    QStringList summaries;
    QStringList alreadyImported;
    QStringList files;
};

} // namespace wzx::test
