// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watched inbox while the window application runs (EINGANG_AKTIV=1 and EINGANG set): the watcher's
// passes on a thread of their own, the inbox's state in the main window's status bar ("Eingang: 3
// Dateien importiert, 10:42", refusals and problems in red), each committed run announced to the
// views as a data event.
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QMainWindow;

namespace wzx {

class InboxWatchThread;

class InboxStatus : public QObject
{
    Q_OBJECT
public:
    explicit InboxStatus(QMainWindow *window);
    ~InboxStatus() override;

    // The one of the running application (null before the main window made it).
    static InboxStatus *instance();

    // Reads the settings again and starts, stops or restarts the watch.
    void restart();
    bool watching() const { return m_thread != nullptr; }
    // The status bar's text (empty while the inbox is not watched) and whether it is shown in red.
    QString text() const;
    bool alarming() const { return m_alarming; }
    // The pass interval (tests make it short).
    static void setIntervalMs(int milliseconds);

private:
    void stopWatch();
    void showText(const QString &text, bool alarming);
    void passFinished(int imported, int alreadyImported, int refused, qint64 runId);

    QMainWindow *m_window;
    QPointer<QLabel> m_label;
    InboxWatchThread *m_thread = nullptr;
    bool m_alarming = false;
    int m_imported = 0;
    int m_refused = 0;
};

} // namespace wzx
