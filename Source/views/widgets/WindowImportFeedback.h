// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window application's side of an import run: the folder and duplicate questions as the shared
// dialogs, the three status panels and the progress bar of the check view, and the closing summary.
// The run itself works on a thread of its own (ImportThread); everything here is called on the
// window's thread.
#include "import/ImportFeedback.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace wzx {

class WindowImportFeedback : public ImportFeedback
{
public:
    // panels: status panels 0, 1 and 2.
    WindowImportFeedback(QWidget *owner, const QList<QLabel *> &panels, QProgressBar *progress);
    ~WindowImportFeedback() override;

    bool askImportFolder(const QString &question) override;
    bool askReplaceDuplicate(const QString &question) override;
    void showError(const QString &text) override;
    void reportSkipped(const QString &text) override;
    void showSummary(const QString &text) override;
    void showCancelled(const QString &text) override;
    // Shown at once: the run sends them no more often than the window can paint them.
    void setStatus(const QString &text, int panel) override;
    void setProgress(int position, int maximum, bool visible) override;

    // How the closing summary is shown: a plain message box with one button "OK" (tests replace it).
    static void setSummaryDisplay(std::function<void(QWidget *owner, const QString &text)> display);

private:
    QPointer<QWidget> m_owner;
    QList<QPointer<QLabel>> m_panels;
    QPointer<QProgressBar> m_progress;
};

// The small window on top while a run lasts: the document being read, the progress and "Abbrechen".
// Escape and its close box ask for "Abbrechen" too; it goes away when the run has ended.
class ImportProgressWindow : public QDialog
{
    Q_OBJECT
public:
    ImportProgressWindow();

    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    void setDocument(const QString &text);
    void setProgress(int position, int maximum, bool visible);
    // Shown over the middle of window.
    void showOver(QWidget *window);

signals:
    void cancelRequested();

public slots:
    void reject() override;

private:
    QLabel *m_document = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Keeps the user out of a window while an import runs: the window is disabled as a whole (it repaints
// and shows the run's status), takes no dropped files, and refuses to close with closeRefusedText().
// Everything is as it was when the lock goes.
class WindowLock
{
public:
    explicit WindowLock(QWidget *window);
    ~WindowLock();
    WindowLock(const WindowLock &) = delete;
    WindowLock &operator=(const WindowLock &) = delete;

    static QString closeRefusedText();

private:
    class CloseFilter;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_filter;
    bool m_wasEnabled = true;
    bool m_acceptedDrops = false;
};

} // namespace wzx
