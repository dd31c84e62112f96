// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/InboxStatus.h"

#include "common/InboxSettings.h"
#include "common/ProgramPaths.h"
#include "data/DataEvents.h"
#include "data/MainDataModule.h"
#include "import/InboxWatchThread.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTime>

namespace wzx {

namespace {
// Set by the most recent constructor and cleared only by the destructor of that same object.
InboxStatus *g_instance = nullptr;
// Read only when restart creates a thread, so setIntervalMs takes effect at the next restart.
int g_intervalMs = 2000;
} // namespace

InboxStatus::InboxStatus(QMainWindow *window)
    : QObject(window), m_window(window)
{
    // Set before restart, so instance() already returns this object while the first watch starts.
    g_instance = this;
    restart();
}

InboxStatus::~InboxStatus()
{
    stopWatch();
    if (g_instance == this)
        g_instance = nullptr;
}

InboxStatus *InboxStatus::instance() { return g_instance; }

void InboxStatus::setIntervalMs(int milliseconds) { g_intervalMs = milliseconds; }

QString InboxStatus::text() const { return m_label ? m_label->text() : QString(); }

void InboxStatus::stopWatch()
{
    if (!m_thread)
        return;
    // After the file it is importing; the window waits that long.
    m_thread->requestStop();
    // wait blocks until the thread has finished; after the delete, m_thread is null and watching()
    // returns false.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void InboxStatus::restart()
{
    stopWatch();
    // The counters restart from zero, so the status bar only counts passes since the last restart.
    m_imported = 0;
    m_refused = 0;
    const InboxSettings settings = InboxSettings::read();
    TMainDataModule *dm = MainDataModule();
    // No watch starts when the inbox is inactive, has no folder, or there is no open database; the
    // label is hidden, not deleted.
    if (!settings.active || settings.inbox.isEmpty() || !dm || !dm->isOpen()) {
        if (m_label)
            m_label->hide();
        return;
    }
    InboxOptions options;
    options.inbox = settings.inbox;
    // The archive path is made absolute and given a trailing slash: "arch" with /home/u as the
    // working folder becomes "/home/u/arch/". An empty setting stays empty.
    options.archiveFolder = settings.archive.isEmpty() ? QString() : QDir(settings.archive).absolutePath() + QLatin1Char('/');
    // The thread gets the chosen location's text and lists taken from the open data module, not
    // the module itself.
    m_thread = new InboxWatchThread(chosenDatabaseLocation().text(), ImportLists::from(*dm), options, g_intervalMs);
    connect(m_thread, &InboxWatchThread::passFinished, this,
            [this](int imported, int alreadyImported, int refused, qint64 runId, const QStringList &) {
                passFinished(imported, alreadyImported, refused, runId);
            });
    connect(m_thread, &InboxWatchThread::problem, this,
            [this](const QString &message) { showText(QStringLiteral("Eingang: ") + message, true); });
    showText(QStringLiteral("Eingang: %1 wird überwacht").arg(QDir::toNativeSeparators(settings.inbox)), false);
    m_thread->start();
}

void InboxStatus::passFinished(int imported, int alreadyImported, int refused, qint64 runId)
{
    // Files that were already imported count as imported. Passes of (2,1,0) and then (0,0,1) show
    // "3 Dateien importiert, 1 abgelehnt" in red, and the text stays red until the next restart.
    m_imported += imported + alreadyImported;
    m_refused += refused;
    QString text = QStringLiteral("Eingang: %1 Dateien importiert").arg(m_imported);
    if (m_refused > 0)
        text += QStringLiteral(", %1 abgelehnt").arg(m_refused);
    text += QStringLiteral(", ") + QTime::currentTime().toString(QStringLiteral("hh:mm"));
    showText(text, m_refused > 0);
    // The views read the new truckloads.
    if (runId > 0) {
        if (TMainDataModule *dm = MainDataModule())
            dm->announceDataChange({DataChange::Kind::ImportCommitted, runId});
    }
}

void InboxStatus::showText(const QString &text, bool alarming)
{
    // The label is made on first use as a permanent status bar widget; if it is deleted elsewhere,
    // the QPointer becomes null and a new one is made.
    if (!m_label) {
        m_label = new QLabel(m_window);
        m_label->setObjectName(QStringLiteral("EingangStatus"));
        m_window->statusBar()->addPermanentWidget(m_label);
    }
    m_alarming = alarming;
    m_label->setStyleSheet(alarming ? QStringLiteral("color: #c00000;") : QString());
    m_label->setText(text);
    m_label->show();
}

} // namespace wzx
