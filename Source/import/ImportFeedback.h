// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an import run talks to whoever started it: the two questions, the error messages, the closing
// summary, the three status panels and the progress bar. The window application answers with dialogs
// and its status bar, the command line on the terminal, the tests from a script. By default the
// questions and messages go to the shared message dialogs (UserInteraction).
#include <QString>
#include <stdexcept>

namespace wzx {

// Where a run stands: document n of the documents known so far (an archive counts as one until it is
// opened), truckload n of the document's truckloads (0 of 0 before its first).
struct RunProgress
{
    int document = 0;
    int documents = 0;
    int truckload = 0;
    int truckloads = 0;
    // The share of the run done, 0 to 1: whole documents, and the truckloads of the current one.
    double fraction() const;
    // "Datei 2 von 5, Fuhre 17 von 30" (without the truckloads before the document's first).
    QString text() const;
};

// "noch etwa 2 Minuten" from the time a run has taken for its share done; empty while the share or the
// time is too small to say (under 2 % or under 2 seconds).
QString remainingTimeText(qint64 elapsedMs, double fractionDone);

// The answers to the duplicate question: for this truckload, or for it and every later one of the run.
enum class DuplicateAnswer { Replace, Keep, ReplaceAll, KeepAll };

class ImportFeedback
{
public:
    virtual ~ImportFeedback() = default;

    // "Wollen Sie alle XML- und ZIP-Dateien in diesem Verzeichnis importieren?"; true for "Ja".
    virtual bool askImportFolder(const QString &question);
    // "Fuhr Nummer ... übernommen.\nSollen die alte Daten gelöscht werden?"; true for "Ja" (replace).
    virtual bool askReplaceDuplicate(const QString &question);
    // The same question with "Ja, alle" and "Nein, alle" besides; an answer for all holds for the rest
    // of the run. By default askReplaceDuplicate's "Ja" or "Nein" for this truckload alone.
    virtual DuplicateAnswer askDuplicate(const QString &question)
    {
        return askReplaceDuplicate(question) ? DuplicateAnswer::Replace : DuplicateAnswer::Keep;
    }
    // Whether the questions are answered at once, without a person thinking (a fixed answer, a script,
    // nobody to ask). Such a caller is asked inside the run's transaction; a person is asked only while
    // the run holds no lock, so that another workstation's import never waits for an answer.
    virtual bool answersAtOnce() const { return false; }
    // The run has read everything and is about to commit, holding its lock (the tests' meeting point
    // of two programs).
    virtual void aboutToCommit() {}
    // "Unzip fehlt...", a document that cannot be loaded, a failed run.
    virtual void showError(const QString &text);
    // A path or archive that is not imported at all and leaves no file row (not a regular file, too
    // large, an archive that cannot be extracted). By default an error message like the others.
    virtual void reportSkipped(const QString &text) { showError(text); }
    // A delivered file (or a document of an archive) whose SHA-256 is stored already: it is not imported
    // again, and this one message says when it was ("... wurde bereits am ... importiert."). By default
    // a plain information.
    virtual void reportAlreadyImported(const QString &text);
    // The closing summary, a plain message with one OK button.
    virtual void showSummary(const QString &text);

    // Panel 0: the element looked up or the protocol position; panel 2: the file being read. Called for
    // every element looked up and every detail record, on the run's thread: a window's side passes
    // them on at a measured pace (ImportThread).
    virtual void setStatus(const QString &text, int panel) {}
    // Progress bar; hidden when visible is false.
    virtual void setProgress(int position, int maximum, bool visible) {}
    // The run as a whole: at the start of every document and of every truckload, on the run's thread.
    virtual void setRunProgress(const RunProgress &progress) { (void)progress; }
    // The user asked to stop the run (a window's "Abbrechen", a signal); asked between every two
    // elements, values and truckloads, on the run's thread. The run then stops and is rolled back whole.
    virtual bool cancelRequested() { return false; }
    // The message after a run stopped on request: the database is unchanged.
    virtual void showCancelled(const QString &text);
};

// Thrown inside a run when the caller asked to stop it; the run rolls everything back.
struct ImportCancelled : std::runtime_error
{
    ImportCancelled()
        : std::runtime_error("import cancelled")
    {}
};

} // namespace wzx
