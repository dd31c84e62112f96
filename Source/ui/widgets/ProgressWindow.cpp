// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace wzx {

ProgressWindow::ProgressWindow(QWidget *parent, const QString &label, bool cancellable, int delayMilliseconds)
    : m_parent(parent)
    , m_label(label)
    , m_cancellable(cancellable)
    , m_delay(delayMilliseconds)
{
    // The delay counts from construction, not from the first update(); with the default 1000 ms, a
    // step that ends after 800 ms never shows a window.
    m_started.start();
}

// The QPointer is null if the parent has already deleted the dialog, so this delete then does
// nothing.
ProgressWindow::~ProgressWindow() { delete m_dialog; }

bool ProgressWindow::update(int done, int total, const QString &label)
{
    if (!label.isEmpty())
        m_label = label;
    if (m_cancelled)
        return false;
    // No window yet and the delay has not passed: only the label is kept.
    if (!m_dialog && m_started.elapsed() < m_delay)
        return true;
    // The window is repainted at most every 50 ms; calls in between skip it.
    if (m_dialog && m_painted.isValid() && m_painted.elapsed() < 50)
        return !m_cancelled;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_label, m_cancellable ? QStringLiteral("Abbrechen") : QString(), 0, 0, m_parent);
        m_dialog->setWindowTitle(QStringLiteral("Bitte warten"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        // Reaching the maximum neither hides nor resets the window; it stays until this object is
        // destroyed.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        if (!m_cancellable)
            m_dialog->setCancelButton(nullptr);
        m_dialog->show();
    }
    m_dialog->setLabelText(m_label);
    // A total of 0 or less gives maximum 0, a busy indicator; done is clamped, so 12 of 10 shows
    // 10.
    m_dialog->setMaximum(std::max(total, 0));
    m_dialog->setValue(total > 0 ? std::min(done, total) : 0);
    // Paints the window; with "Abbrechen" the click on it is the one input taken.
    QApplication::processEvents(m_cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_painted.start();
    if (m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

} // namespace wzx
