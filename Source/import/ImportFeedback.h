// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an import run talks to whoever started it: the two questions, the error messages, the closing
// summary, the three status panels and the progress bar. The window application answers with dialogs
// and its status bar, the command line on the terminal, the tests from a script. By default the
// questions and messages go to the shared message dialogs (UserInteraction).
#include <QString>
#include <stdexcept>

namespace wzx {

class ImportFeedback
{
public:
    virtual ~ImportFeedback() = default;

    // "Wollen Sie alle XML- und ZIP-Dateien in diesem Verzeichnis importieren?"; true for "Ja".
    virtual bool askImportFolder(const QString &question);
    // "Fuhr Nummer ... übernommen.\nSollen die alte Daten gelöscht werden?"; true for "Ja" (replace).
    virtual bool askReplaceDuplicate(const QString &question);
    // "Unzip fehlt...", a document that cannot be loaded, a failed run.
    virtual void showError(const QString &text);
    // A path or archive that is not imported at all and leaves no file row (not a regular file, too
    // large, an archive that cannot be extracted). By default an error message like the others.
    virtual void reportSkipped(const QString &text) { showError(text); }
    // The closing summary, a plain message with one OK button.
    virtual void showSummary(const QString &text);

    // Panel 0: the element looked up or the protocol position; panel 2: the file being read. Called for
    // every element looked up and every detail record, on the run's thread: a window's side passes
    // them on at a measured pace (ImportThread).
    virtual void setStatus(const QString &text, int panel) {}
    // Progress bar; hidden when visible is false.
    virtual void setProgress(int position, int maximum, bool visible) {}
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
