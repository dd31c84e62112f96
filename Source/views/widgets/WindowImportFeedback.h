// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window application's side of an import run: the folder and duplicate questions as the shared
// dialogs, the three status panels and the progress bar of the check view, an "Abbrechen" button, and
// the closing summary. The run calls back for every element it reads; the window is repainted and
// takes input at a steady pace (every few hundredths of a second), not at every call.
#include "import/ImportFeedback.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QAbstractButton;
class QWidget;

namespace wzx {

class WindowImportFeedback : public ImportFeedback
{
public:
    // panels: status panels 0, 1 and 2; cancel: the "Abbrechen" button shown for the run's length.
    WindowImportFeedback(QWidget *owner, const QList<QLabel *> &panels, QProgressBar *progress,
                         QAbstractButton *cancel);
    ~WindowImportFeedback() override;

    bool askImportFolder(const QString &question) override;
    bool askReplaceDuplicate(const QString &question) override;
    void showError(const QString &text) override;
    void reportSkipped(const QString &text) override;
    void showSummary(const QString &text) override;
    void showCancelled(const QString &text) override;
    void setStatus(const QString &text, int panel) override;
    void setProgress(int position, int maximum, bool visible) override;
    void processEvents() override;
    bool cancelRequested() override { return m_cancelRequested; }

    // "Abbrechen": the run stops at its next step and is rolled back.
    void requestCancel() { m_cancelRequested = true; }
    // Puts the last status and progress on screen at once.
    void flush();

    // How the closing summary is shown: a plain message box with one button "OK" (tests replace it).
    static void setSummaryDisplay(std::function<void(QWidget *owner, const QString &text)> display);

private:
    QPointer<QWidget> m_owner;
    QList<QPointer<QLabel>> m_panels;
    QPointer<QProgressBar> m_progress;
    QPointer<QAbstractButton> m_cancel;
    QString m_status[3];
    bool m_statusDirty[3] = {};
    int m_position = 0;
    int m_maximum = 100;
    bool m_progressVisible = false;
    bool m_progressDirty = false;
    bool m_cancelRequested = false;
    QElapsedTimer m_sinceEvents;
};

// Keeps the user out of a window while an import runs, except for one control ("Abbrechen") and the
// dialogs the run opens: every widget beside the path from the window down to `keep` is disabled,
// the window takes no dropped files, and closing it is refused with closeRefusedText(). Everything is
// restored as it was when the lock goes.
class WindowLock
{
public:
    WindowLock(QWidget *window, QWidget *keep);
    ~WindowLock();
    WindowLock(const WindowLock &) = delete;
    WindowLock &operator=(const WindowLock &) = delete;

    static QString closeRefusedText();

private:
    class CloseFilter;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_filter;
    bool m_acceptedDrops = false;
};

} // namespace wzx
