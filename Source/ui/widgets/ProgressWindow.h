// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small modal progress window for a long step that runs in the window's thread (deleting an import
// file, preparing a long printout): it appears only when the step lasts longer than a second, is
// repainted at most every 50 ms, takes no other input meanwhile and, when asked for, offers
// "Abbrechen".
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace wzx {

class ProgressWindow
{
public:
    ProgressWindow(QWidget *parent, const QString &label, bool cancellable, int delayMilliseconds = 1000);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    // done of total steps (total 0: not known); the label may change. Returns false once the user
    // has chosen "Abbrechen".
    bool update(int done, int total, const QString &label = {});
    bool cancelled() const { return m_cancelled; }
    // Whether the window has been shown (tests).
    bool wasShown() const { return !m_dialog.isNull(); }

private:
    QWidget *m_parent;
    QString m_label;
    bool m_cancellable;
    int m_delay;
    bool m_cancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_painted;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace wzx
