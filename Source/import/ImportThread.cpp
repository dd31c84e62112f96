// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportThread.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"

#include <QElapsedTimer>
#include <exception>
#include <type_traits>

namespace wzx {

// Opens a connection of its own, named "Import", on the calling thread, so that the run works in
// the thread that opened its connection, then runs the request and collects the outcome.
ImportOutcome runImportRequest(const QString &databasePath, const ImportLists &lists, const ImportRequest &request,
                               ImportFeedback &feedback, const std::function<void(const QString &)> &busyStatus)
{
    DatabaseConnection connection(QStringLiteral("Import"));
    connection.setBusyStatus(busyStatus);
    QString error;
    DatabaseLocation location;
    // Both a location that cannot be parsed and a connection that cannot be opened fill error and
    // end here, with one message and a default outcome.
    if (!parseDatabaseLocation(databasePath, &location, &error) || !connection.open(location, &error)) {
        feedback.showError(QStringLiteral("Der Import wurde nicht gestartet: die Datenbank kann nicht geöffnet werden.\n\n[%1]\n%2")
                               .arg(databasePath, error));
        return {};
    }
    ImportRun run(connection.handle(), lists, feedback);
    ImportOutcome outcome;
    // A choice uses only the first path; value(0) gives an empty string when the list is empty.
    outcome.committed = run.run([&] {
        if (request.kind == ImportRequest::Kind::Choice)
            run.ImportChoice(request.paths.value(0));
        else
            run.ImportPaths(request.paths, request.folderOfFiles);
    });
    // run() also returns true for a run that refused every input, and then runId() is 0, so a
    // committed outcome can still carry runId 0.
    outcome.runId = outcome.committed ? run.runId() : 0;
    outcome.summary = outcome.committed ? run.summaryText() : QString();
    // Files recognised by their hash are counted whether or not the run was committed.
    for (const ImportRun::Delivered &delivered : run.delivered())
        outcome.alreadyImported += delivered.alreadyImported;
    return outcome;
}

// The run's feedback on the worker's thread: questions and messages are asked on the owner's thread
// (the worker waits for the answer), status and progress go out as signals, no more often than the
// window can show them, and "Abbrechen" is the thread's flag.
class ImportThread::Relay : public ImportFeedback
{
public:
    explicit Relay(ImportThread &thread)
        : m_thread(thread)
    {
        m_sinceStatus.start();
        m_sinceProgress.start();
        m_sinceRun.start();
    }

    bool askImportFolder(const QString &question) override
    {
        return ask([&] { return m_thread.m_answers.askImportFolder(question); });
    }
    bool askReplaceDuplicate(const QString &question) override
    {
        return ask([&] { return m_thread.m_answers.askReplaceDuplicate(question); });
    }
    DuplicateAnswer askDuplicate(const QString &question) override
    {
        return ask([&] { return m_thread.m_answers.askDuplicate(question); });
    }
    void showError(const QString &text) override { tell([&] { m_thread.m_answers.showError(text); }); }
    void reportSkipped(const QString &text) override { tell([&] { m_thread.m_answers.reportSkipped(text); }); }
    void reportAlreadyImported(const QString &text) override
    {
        tell([&] { m_thread.m_answers.reportAlreadyImported(text); });
    }
    void showSummary(const QString &text) override { tell([&] { m_thread.m_answers.showSummary(text); }); }
    void showCancelled(const QString &text) override { tell([&] { m_thread.m_answers.showCancelled(text); }); }

    void setStatus(const QString &text, int panel) override
    {
        // Only panels 0 to 2 exist; any other panel is dropped without a signal.
        if (panel < 0 || panel > 2)
            return;
        m_status[panel] = text;
        m_statusPending[panel] = true;
        // Updates within 30 ms of the last flush are only kept, so the window sees at most one
        // status signal per interval. An empty text goes out at once.
        if (m_sinceStatus.elapsed() >= kIntervalMs || text.isEmpty())
            flushStatus();
    }
    void setProgress(int position, int maximum, bool visible) override
    {
        // Showing or hiding the bar goes out at once. A position change waits for the interval,
        // and its last value is sent by a later call or by flush().
        const bool visibilityChanged = visible != m_progressVisible;
        m_position = position;
        m_maximum = maximum;
        m_progressVisible = visible;
        m_progressPending = true;
        if (visibilityChanged || m_sinceProgress.elapsed() >= kIntervalMs)
            flushProgress();
    }
    void setRunProgress(const RunProgress &progress) override
    {
        m_run = progress;
        m_runPending = true;
        if (m_sinceRun.elapsed() >= kIntervalMs)
            flushRun();
    }
    bool cancelRequested() override { return m_thread.cancelRequested(); }

    void flush()
    {
        flushStatus();
        flushProgress();
        flushRun();
    }

private:
    static constexpr int kIntervalMs = 30;

    void flushStatus()
    {
        // Only panels changed since the last flush emit, but one timer covers all three.
        for (int i = 0; i < 3; ++i) {
            if (m_statusPending[i])
                emit m_thread.statusChanged(m_status[i], i);
            m_statusPending[i] = false;
        }
        m_sinceStatus.restart();
    }
    void flushRun()
    {
        if (m_runPending)
            emit m_thread.runProgressChanged(m_run.document, m_run.documents, m_run.truckload, m_run.truckloads);
        m_runPending = false;
        m_sinceRun.restart();
    }
    void flushProgress()
    {
        if (m_progressPending)
            emit m_thread.progressChanged(m_position, m_maximum, m_progressVisible);
        m_progressPending = false;
        m_sinceProgress.restart();
    }

    // Runs step on the owner's thread and waits for it; an error it raised is raised here, on the
    // worker's side, and never crosses the call.
    template <typename Step>
    void onOwnerThread(Step step)
    {
        // Sends everything held back before blocking, so the window shows the latest state while
        // the person answers.
        flush();
        std::exception_ptr failure;
        // The lambda runs in the thread of the ImportThread object, and the worker blocks until it
        // returns. Exceptions are caught inside so that none has to pass through Qt's event
        // dispatch.
        QMetaObject::invokeMethod(
            &m_thread,
            [&] {
                try {
                    step();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    }
    template <typename Question>
    std::invoke_result_t<Question> ask(Question question)
    {
        std::invoke_result_t<Question> answer{};
        onOwnerThread([&] { answer = question(); });
        return answer;
    }
    template <typename Message>
    void tell(Message message)
    {
        onOwnerThread(message);
    }

    ImportThread &m_thread;
    QString m_status[3];
    bool m_statusPending[3] = {};
    int m_position = 0;
    int m_maximum = 100;
    bool m_progressVisible = false;
    bool m_progressPending = false;
    QElapsedTimer m_sinceStatus;
    QElapsedTimer m_sinceProgress;
    RunProgress m_run;
    bool m_runPending = false;
    QElapsedTimer m_sinceRun;
};

// answers is held by reference and is called from the owner's thread on every question and
// message, so it has to outlive the thread.
ImportThread::ImportThread(QString databasePath, ImportLists lists, ImportRequest request, ImportFeedback &answers,
                           QObject *parent)
    : QThread(parent)
    , m_databasePath(std::move(databasePath))
    , m_lists(std::move(lists))
    , m_request(std::move(request))
    , m_answers(answers)
{}

// Asks the run to stop, then waits, so the worker never outlives this object. The run sees the
// flag through cancelRequested().
ImportThread::~ImportThread()
{
    requestCancel();
    wait();
}

void ImportThread::run()
{
    // The relay is built on the worker's thread and lives only for this run.
    Relay relay(*this);
    try {
        // The connection reports a busy database through this callback, which becomes a status on
        // panel 0.
        m_outcome = runImportRequest(m_databasePath, m_lists, m_request, relay,
                                     [this](const QString &text) { emit statusChanged(text, 0); });
    } catch (const std::exception &e) {
        // Whatever escaped the run (it reports its own failures) is told, never thrown out of the thread.
        m_outcome = {};
        // showError goes through the owner's thread and can itself rethrow; that failure is
        // swallowed so that nothing leaves run().
        try {
            relay.showError(QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        // A failure that is not a std::exception only clears the outcome; nothing is told.
        m_outcome = {};
    }
    // Emits the status, progress and run counts still held back by the throttle before the thread
    // finishes.
    relay.flush();
}

} // namespace wzx
