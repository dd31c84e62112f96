// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/WindowImportFeedback.h"

#include "common/UserInteraction.h"
#include "ui/widgets/MessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

namespace wzx {

namespace {
// Repaint and take input at most this often: each call costs far more than reading one element.
constexpr int kEventIntervalMs = 30;

std::function<void(QWidget *, const QString &)> &summaryDisplay()
{
    static std::function<void(QWidget *, const QString &)> display;
    return display;
}
} // namespace

WindowImportFeedback::WindowImportFeedback(QWidget *owner, const QList<QLabel *> &panels, QProgressBar *progress,
                                           QAbstractButton *cancel)
    : m_owner(owner), m_progress(progress), m_cancel(cancel)
{
    for (QLabel *label : panels)
        m_panels << label;
    m_sinceEvents.start();
    if (m_cancel) {
        m_cancel->setEnabled(true);
        m_cancel->show();
    }
}

WindowImportFeedback::~WindowImportFeedback()
{
    if (m_cancel)
        m_cancel->hide();
    if (m_progress)
        m_progress->hide();
}

void WindowImportFeedback::setSummaryDisplay(std::function<void(QWidget *, const QString &)> display)
{
    summaryDisplay() = std::move(display);
}

bool WindowImportFeedback::askImportFolder(const QString &question)
{
    flush();
    return AskQuestion(question);
}

bool WindowImportFeedback::askReplaceDuplicate(const QString &question)
{
    flush();
    return AskQuestion(question);
}

void WindowImportFeedback::showError(const QString &text)
{
    flush();
    ShowErrorMessage(text);
}

void WindowImportFeedback::reportSkipped(const QString &text) { showError(text); }

void WindowImportFeedback::showSummary(const QString &text)
{
    if (summaryDisplay()) {
        summaryDisplay()(m_owner, text);
        return;
    }
    ShowMessageDialog(text, QMessageBox::NoIcon, QMessageBox::Ok, {QStringLiteral("OK")},
                      QApplication::applicationName(), m_owner);
}

void WindowImportFeedback::showCancelled(const QString &text)
{
    flush();
    ShowInformation(text);
}

void WindowImportFeedback::setStatus(const QString &text, int panel)
{
    if (panel < 0 || panel > 2)
        return;
    m_status[panel] = text;
    m_statusDirty[panel] = true;
}

void WindowImportFeedback::setProgress(int position, int maximum, bool visible)
{
    m_position = position;
    m_maximum = maximum;
    m_progressVisible = visible;
    m_progressDirty = true;
}

void WindowImportFeedback::flush()
{
    for (int i = 0; i < 3; ++i) {
        if (m_statusDirty[i] && i < m_panels.size() && m_panels.at(i))
            m_panels.at(i)->setText(m_status[i]);
        m_statusDirty[i] = false;
    }
    if (m_progressDirty && m_progress) {
        m_progress->setMaximum(std::max(m_maximum, 0));
        m_progress->setValue(std::clamp(m_position, 0, std::max(m_maximum, 0)));
        m_progress->setVisible(m_progressVisible);
    }
    m_progressDirty = false;
}

void WindowImportFeedback::processEvents()
{
    if (m_sinceEvents.elapsed() < kEventIntervalMs)
        return;
    flush();
    QApplication::processEvents();
    m_sinceEvents.restart();
}

// --- the lock ------------------------------------------------------------------------------------

QString WindowLock::closeRefusedText()
{
    return QStringLiteral("Der Import läuft noch. Das Fenster kann geschlossen werden, sobald er beendet ist; "
                          "„Abbrechen“ beendet ihn sofort, und die Datenbank bleibt, wie sie war.");
}

class WindowLock::CloseFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window stays open while the run lasts: its close box and Alt+F4 are refused, with a word
        // (once at a time: a second try while the word is on screen is refused silently).
        if (event->type() == QEvent::Close) {
            event->ignore();
            if (!m_telling) {
                m_telling = true;
                ShowInformation(closeRefusedText());
                m_telling = false;
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_telling = false;
};

WindowLock::WindowLock(QWidget *window, QWidget *keep)
    : m_window(window)
{
    for (QWidget *path = keep; path && path != window; path = path->parentWidget()) {
        QWidget *parent = path->parentWidget();
        if (!parent)
            break;
        for (QObject *child : parent->children()) {
            auto *sibling = qobject_cast<QWidget *>(child);
            if (!sibling || sibling == path || sibling->isWindow() || !sibling->isEnabled())
                continue;
            sibling->setEnabled(false);
            m_disabled << sibling;
        }
    }
    if (window) {
        m_filter = new CloseFilter(window);
        window->installEventFilter(m_filter);
        // Files dragged onto the window are refused while the run lasts, so none is taken for later.
        m_acceptedDrops = window->acceptDrops();
        window->setAcceptDrops(false);
    }
}

WindowLock::~WindowLock()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_disabled)) {
        if (widget)
            widget->setEnabled(true);
    }
    if (m_window && m_filter)
        m_window->removeEventFilter(m_filter);
    if (m_window)
        m_window->setAcceptDrops(m_acceptedDrops);
    delete m_filter.data();
}

} // namespace wzx
