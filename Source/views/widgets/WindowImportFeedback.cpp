// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/WindowImportFeedback.h"

#include "common/UserInteraction.h"
#include "ui/widgets/MessageDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace wzx {

namespace {
// One display shared by every WindowImportFeedback in the process, built on first use. It stays
// empty until setSummaryDisplay sets it, and while it is empty showSummary falls back to the
// message box.
std::function<void(QWidget *, const QString &)> &summaryDisplay()
{
    static std::function<void(QWidget *, const QString &)> display;
    return display;
}
} // namespace

// The labels are held as QPointers, so a panel that is destroyed before this object is skipped by
// setStatus rather than used.
WindowImportFeedback::WindowImportFeedback(QWidget *owner, const QList<QLabel *> &panels, QProgressBar *progress)
    : m_owner(owner), m_progress(progress)
{
    for (QLabel *label : panels)
        m_panels << label;
}

// The bar is hidden only if it still exists: the QPointer is null once the widget has gone.
WindowImportFeedback::~WindowImportFeedback()
{
    if (m_progress)
        m_progress->hide();
}

// This replaces the display for all instances, including ones already made. An empty function
// brings back the plain message box.
void WindowImportFeedback::setSummaryDisplay(std::function<void(QWidget *, const QString &)> display)
{
    summaryDisplay() = std::move(display);
}

bool WindowImportFeedback::askImportFolder(const QString &question) { return AskQuestion(question); }

bool WindowImportFeedback::askReplaceDuplicate(const QString &question) { return AskQuestion(question); }

void WindowImportFeedback::showError(const QString &text) { ShowErrorMessage(text); }

// Skipped items go through showError, so a change to showError changes both.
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

void WindowImportFeedback::showCancelled(const QString &text) { ShowInformation(text); }

// An index outside the panels (for example -1, or 3 with three panels) or a destroyed label is
// ignored silently.
void WindowImportFeedback::setStatus(const QString &text, int panel)
{
    if (panel >= 0 && panel < m_panels.size() && m_panels.at(panel))
        m_panels.at(panel)->setText(text);
}

void WindowImportFeedback::setProgress(int position, int maximum, bool visible)
{
    if (!m_progress)
        return;
    // A negative maximum becomes 0, and the position is clamped into [0, maximum]. For example,
    // position 150 of 100 shows 100, and maximum -5 gives an empty range with value 0. Taking
    // std::max first keeps std::clamp's lower bound at or below its upper bound.
    m_progress->setMaximum(std::max(maximum, 0));
    m_progress->setValue(std::clamp(position, 0, std::max(maximum, 0)));
    m_progress->setVisible(visible);
}

// --- the window on top ---------------------------------------------------------------------------

ImportProgressWindow::ImportProgressWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // A window of its own (no parent): the locked window is disabled with everything inside it.
    setObjectName(QStringLiteral("ImportProgress"));
    setWindowTitle(QStringLiteral("Import"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    m_document = new QLabel(this);
    m_document->setObjectName(QStringLiteral("ImportDocument"));
    m_document->setMinimumWidth(360);
    m_document->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ImportProg"));
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("Abbrechen_Btn"));
    m_cancel->setAutoDefault(false);
    layout->addWidget(new QLabel(QStringLiteral("Der Import läuft."), this));
    layout->addWidget(m_document);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &ImportProgressWindow::cancelRequested);
}

void ImportProgressWindow::setDocument(const QString &text)
{
    // The text is elided in the middle to the label's current width, so a long path keeps its
    // start and its end.
    m_document->setText(m_document->fontMetrics().elidedText(text, Qt::ElideMiddle, m_document->width()));
}

void ImportProgressWindow::setProgress(int position, int maximum, bool visible)
{
    m_progress->setMaximum(std::max(maximum, 0));
    m_progress->setValue(std::clamp(position, 0, std::max(maximum, 0)));
    m_progress->setVisible(visible);
}

// Each showing starts with an empty document line, progress 0 and an enabled "Abbrechen". The
// window is centred on the frame of window; without one it stays where it was.
void ImportProgressWindow::showOver(QWidget *window)
{
    m_document->clear();
    m_progress->setValue(0);
    m_cancel->setEnabled(true);
    adjustSize();
    if (window)
        move(window->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// QDialog::reject would hide the window. Clicking instead emits cancelRequested through the
// clicked connection, and a disabled button ignores the click.
void ImportProgressWindow::reject()
{
    // Escape and the close box mean "Abbrechen"; the window stays until the run has rolled back.
    m_cancel->click();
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
            // Ignoring the event and returning true together keep the window open; every other
            // event passes to the base filter.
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

// With no window the lock does nothing, and the destructor's checks allow for that. Otherwise the
// enabled and drop states are recorded so they can be put back.
WindowLock::WindowLock(QWidget *window)
    : m_window(window)
{
    if (!window)
        return;
    m_wasEnabled = window->isEnabled();
    window->setEnabled(false);
    // The filter is parented to the window, so it dies with the window if that goes first;
    // m_filter then reads null.
    m_filter = new CloseFilter(window);
    window->installEventFilter(m_filter);
    // Files dragged onto the window are refused while the run lasts, so none is taken for later.
    m_acceptedDrops = window->acceptDrops();
    window->setAcceptDrops(false);
}

WindowLock::~WindowLock()
{
    if (m_window && m_filter)
        m_window->removeEventFilter(m_filter);
    if (m_window) {
        m_window->setAcceptDrops(m_acceptedDrops);
        m_window->setEnabled(m_wasEnabled);
    }
    // If the window was destroyed first, the filter went with it and this deletes nothing.
    delete m_filter.data();
}

} // namespace wzx
