// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/InboxWatch.h"

#include "import/LocalFileName.h"
#include "import/OriginalArchive.h"
#include "import/OriginalStore.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wzx {

namespace {

constexpr const char *kWorkRoot = ".wzx-arbeit";
constexpr const char *kLockName = ".sperre";

QByteArray local(const QString &path) { return encodeLocalFileName(path); }

bool statFile(const QString &path, struct stat *st)
{
    return ::lstat(local(path).constData(), st) == 0;
}

// No program has the file open: a write lease is granted only then. Where leases are not available
// (a network file system, a file of another owner) the unchanged size and time decide alone.
bool nobodyHasItOpen(const QString &path)
{
    const int fd = ::open(local(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool closed = true;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    else if (errno == EAGAIN || errno == EBUSY)
        closed = false;
    ::close(fd);
    return closed;
}

// Renames without replacing: the target is in a folder only this watcher writes to, so looking first
// is enough; the rename itself decides between two watchers claiming the same file.
bool renameNoReplace(const QString &from, const QString &to)
{
    struct stat st;
    if (::lstat(local(to).constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(local(from).constData(), local(to).constData()) == 0;
}

QStringList regularFilesIn(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (name == QLatin1String(kLockName))
            continue;
        files << folder + name;
    }
    return files;
}

QString nameOf(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace

bool isInboxCandidate(const QString &name)
{
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('~')))
        return false;
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".part")) || lower.endsWith(QLatin1String(".tmp")))
        return false;
    return lower.endsWith(QLatin1String(".xml")) || lower.endsWith(QLatin1String(".zip"));
}

// The run's messages go to the watcher's feedback (the log); nobody answers questions: the folder
// question is never asked (files are given one by one), the duplicate question has the option's answer.
class InboxWatcher::PassFeedback : public ImportFeedback
{
public:
    explicit PassFeedback(InboxWatcher &watcher)
        : m_watcher(watcher)
    {}
    bool answersAtOnce() const override { return true; }
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &question) override
    {
        m_watcher.m_feedback.setStatus(question, 0);
        return m_watcher.m_options.replaceDuplicates;
    }
    void showError(const QString &text) override { m_watcher.m_feedback.showError(text); }
    void reportSkipped(const QString &text) override { m_watcher.m_feedback.reportSkipped(text); }
    void reportAlreadyImported(const QString &text) override { m_watcher.m_feedback.reportAlreadyImported(text); }
    void showSummary(const QString &) override {}
    void showCancelled(const QString &text) override { m_watcher.m_feedback.showCancelled(text); }
    void setStatus(const QString &text, int panel) override
    {
        // Reading a truckload: the moment "lesen" of the kill tests, once per run.
        if (panel == 0 && !m_reading && text == QLatin1String("DS")) {
            m_reading = true;
            m_watcher.moment(QStringLiteral("lesen"));
        }
    }

private:
    InboxWatcher &m_watcher;
    bool m_reading = false;
};

InboxWatcher::InboxWatcher(const Database &db, ImportLists lists, ImportFeedback &feedback, InboxOptions options)
    : m_db(db), m_lists(std::move(lists)), m_feedback(feedback), m_options(std::move(options))
{
    if (!m_options.inbox.endsWith(QLatin1Char('/')))
        m_options.inbox += QLatin1Char('/');
    if (m_options.archiveFolder.isEmpty())
        m_options.archiveFolder = configuredArchiveFolder();
    m_workRoot = m_options.inbox + QLatin1String(kWorkRoot) + QLatin1Char('/');
}

InboxWatcher::~InboxWatcher()
{
    if (m_lockFd >= 0) {
        // An empty work folder is removed; one with files stays for the next watcher.
        ::unlink(local(m_workFolder + QLatin1String(kLockName)).constData());
        if (::rmdir(local(m_workFolder).constData()) != 0) {
            // Files are left: a fresh lock file lets the next watcher take them over.
            const int fd = ::open(local(m_workFolder + QLatin1String(kLockName)).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        ::close(m_lockFd);
    }
}

QString InboxWatcher::errorFolder() const { return m_options.inbox + QStringLiteral("Fehler/"); }

bool InboxWatcher::start(QString *error)
{
    if (!isLocalFolder(m_options.inbox)) {
        *error = QStringLiteral("Der Eingangsordner %1 existiert nicht.").arg(m_options.inbox);
        return false;
    }
    if (!QDir().mkpath(m_workRoot)) {
        *error = QStringLiteral("Der Arbeitsordner %1 kann nicht angelegt werden.").arg(m_workRoot);
        return false;
    }
    static std::atomic<int> counter{0};
    char hostName[256] = {};
    ::gethostname(hostName, sizeof hostName - 1);
    const QString host = archiveSafeName(QString::fromLocal8Bit(hostName));
    const QString name = QStringLiteral("%1-%2-%3").arg(host).arg(::getpid()).arg(++counter);
    // Made and locked under a hidden name, then renamed: another watcher never sees it unlocked.
    const QString making = m_workRoot + QLatin1Char('.') + name + QLatin1Char('/');
    m_workFolder = m_workRoot + name + QLatin1Char('/');
    if (!QDir().mkpath(making)) {
        *error = QStringLiteral("Der Arbeitsordner %1 kann nicht angelegt werden.").arg(making);
        return false;
    }
    m_lockFd = ::open(local(making + QLatin1String(kLockName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0
        || ::rename(local(making.chopped(1)).constData(), local(m_workFolder.chopped(1)).constData()) != 0) {
        *error = QStringLiteral("Der Arbeitsordner %1 kann nicht gesperrt werden.").arg(m_workFolder);
        return false;
    }
    return true;
}

void InboxWatcher::moment(const QString &name)
{
    if (m_momentHook)
        m_momentHook(name);
}

void InboxWatcher::takeOverDeadWatchers()
{
    QDir root(m_workRoot);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;   // being made
        const QString folder = m_workRoot + name + QLatin1Char('/');
        if (folder == m_workFolder)
            continue;
        const QByteArray lockPath = local(folder + QLatin1String(kLockName));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;   // being made or being removed
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);   // its watcher is alive
            continue;
        }
        // Its watcher is gone: its files become ours, then the folder goes.
        for (const QString &path : regularFilesIn(folder)) {
            QString target = m_workFolder + nameOf(path);
            for (int n = 2; localPathExists(target); ++n)
                target = m_workFolder + QStringLiteral("%1-%2").arg(n).arg(nameOf(path));
            if (renameNoReplace(path, target))
                m_feedback.setStatus(QStringLiteral("Übernommen aus %1: %2").arg(folder, nameOf(path)), 2);
        }
        ::unlink(lockPath.constData());
        ::rmdir(local(folder).constData());
        ::close(fd);
    }
}

QStringList InboxWatcher::lookForCompleteFiles()
{
    QStringList complete;
    QHash<QString, Seen> seenNow;
    for (const QString &suffix : {QStringLiteral(".xml"), QStringLiteral(".zip")}) {
        for (const QString &path : localFolderEntries(m_options.inbox, suffix)) {
            const QString name = nameOf(path);
            if (!isInboxCandidate(name))
                continue;
            struct stat st;
            if (!statFile(path, &st) || !S_ISREG(st.st_mode))
                continue;
            const Seen now{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
            seenNow.insert(name, now);
            const auto before = m_seen.constFind(name);
            if (before != m_seen.constEnd() && before->size == now.size && before->mtimeNs == now.mtimeNs
                && nobodyHasItOpen(path))
                complete << name;
        }
    }
    m_seen = seenNow;
    return complete;
}

QStringList InboxWatcher::claim(const QStringList &names)
{
    QStringList claimed;
    for (const QString &name : names) {
        const QString target = m_workFolder + name;
        if (renameNoReplace(m_options.inbox + name, target))
            claimed << target;   // otherwise another watcher was quicker, or a leftover of the name waits
        m_seen.remove(name);
    }
    return claimed;
}

InboxPassResult InboxWatcher::pass(const std::function<bool()> &stop)
{
    InboxPassResult result;
    takeOverDeadWatchers();
    // Leftovers of an earlier pass (a kill) first, then what is complete now.
    QStringList work = regularFilesIn(m_workFolder);
    work += claim(lookForCompleteFiles());
    if (work.isEmpty())
        return result;
    moment(QStringLiteral("beansprucht"));

    // A file whose hash is stored was imported: by an earlier pass that was killed before it moved the
    // file, or it is the same file delivered again.
    QStringList toImport;
    for (const QString &path : std::as_const(work)) {
        if (!isInboxCandidate(nameOf(path))) {
            refuse(path, {QStringLiteral("%1 ist weder eine XML- noch eine ZIP-Datei.").arg(nameOf(path))}, result);
            continue;
        }
        QString error;
        const QString hash = sha256OfFile(path, &error);
        if (hash.isEmpty()) {
            refuse(path, {error}, result);
            continue;
        }
        if (const std::optional<StoredImport> stored = findStoredDelivery(m_db, hash)) {
            moveAlreadyImported(path, stored->importedAtText(), result);
            continue;
        }
        toImport << path;
    }
    if (toImport.isEmpty())
        return result;

    PassFeedback feedback(*this);
    ImportRun run(m_db, m_lists, feedback);
    run.setArchiveFolder(m_options.archiveFolder);
    QStringList read;
    const bool committed = run.run([&] {
        for (const QString &path : std::as_const(toImport)) {
            if (!read.isEmpty() && stop && stop())
                break;
            run.ImportPaths({path}, false);
            read << path;
        }
        moment(QStringLiteral("vor-commit"));
    });
    if (!committed) {
        result.runFailed = true;
        for (const QString &path : std::as_const(toImport))
            giveBack(path, result);
        return result;
    }
    moment(QStringLiteral("nach-commit"));
    result.runId = run.runId();
    const std::vector<ImportRun::Delivered> &delivered = run.delivered();
    for (const QString &path : std::as_const(toImport)) {
        if (!read.contains(path)) {
            giveBack(path, result);
            continue;
        }
        const ImportRun::Delivered *found = nullptr;
        for (const ImportRun::Delivered &d : delivered) {
            if (d.path == path)
                found = &d;
        }
        settle(path, found, result);
    }
    return result;
}

void InboxWatcher::settle(const QString &workPath, const ImportRun::Delivered *delivered, InboxPassResult &result)
{
    const QString name = nameOf(workPath);
    if (delivered && delivered->imported > 0) {
        // The import kept the original in the archive; the claimed file has done its work.
        const QString archived = archivedFilePath(m_options.archiveFolder, delivered->archivePath);
        if (!delivered->messages.isEmpty() && !archived.isEmpty()) {
            QString text = delivered->messages.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
            text.replace(m_workFolder, m_options.inbox);
            QString error;
            writeFileDurably(archived + QStringLiteral(".hinweis.txt"), text.toUtf8(), &error);
        }
        ::unlink(local(workPath).constData());
        ++result.imported;
        result.lines << QStringLiteral("Importiert: %1 (%2 Dokument(e)) -> %3")
                            .arg(name).arg(delivered->imported).arg(archived.isEmpty() ? QStringLiteral("?") : archived);
        return;
    }
    if (delivered && delivered->alreadyImported > 0 && delivered->failed == 0) {
        moveAlreadyImported(workPath, delivered->alreadyImportedAt, result);
        return;
    }
    QStringList reasons = delivered ? delivered->messages : QStringList();
    // The messages name the file where it was read; the user knows it by the inbox.
    for (QString &reason : reasons)
        reason.replace(m_workFolder, m_options.inbox);
    if (reasons.isEmpty())
        reasons << QStringLiteral("Die Datei enthält kein Dokument, das importiert werden konnte.");
    refuse(workPath, reasons, result);
}

void InboxWatcher::moveAlreadyImported(const QString &workPath, const QString &when, InboxPassResult &result)
{
    const QString name = nameOf(workPath);
    const QString folder = m_options.archiveFolder + QDate::currentDate().toString(QStringLiteral("yyyy/MM/"));
    const QString note = QStringLiteral("%1: bereits importiert am %2; nicht noch einmal importiert.").arg(name, when);
    // The same bytes under the same name are there already (a kill between the commit and the move).
    const QString sameName = folder + archiveSafeName(name);
    QString moved;
    if (localPathExists(sameName) && sha256OfFile(sameName) == sha256OfFile(workPath)) {
        ::unlink(local(workPath).constData());
        moved = sameName;
    } else {
        QString error;
        moved = moveIntoFolder(workPath, folder, name, &error);
        if (moved.isEmpty()) {
            result.lines << error;
            return;
        }
        writeFileDurably(moved + QStringLiteral(".hinweis.txt"), (note + QLatin1Char('\n')).toUtf8(), &error);
    }
    ++result.alreadyImported;
    result.lines << note + QStringLiteral(" -> ") + moved;
}

void InboxWatcher::refuse(const QString &workPath, const QStringList &reasons, InboxPassResult &result)
{
    const QString name = nameOf(workPath);
    QString error;
    const QString moved = moveIntoFolder(workPath, errorFolder(), name, &error);
    if (moved.isEmpty()) {
        result.lines << error;
        return;
    }
    const QString text = QStringLiteral("Die Datei %1 wurde nicht importiert.\n\nGründe:\n\n").arg(name)
                         + reasons.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
    writeFileDurably(moved + QStringLiteral(".fehler.txt"), text.toUtf8(), &error);
    ++result.refused;
    result.lines << QStringLiteral("Abgelehnt: %1 -> %2 (%3)").arg(name, moved, reasons.value(0).simplified());
}

void InboxWatcher::giveBack(const QString &workPath, InboxPassResult &result)
{
    const QString target = m_options.inbox + nameOf(workPath);
    if (renameNoReplace(workPath, target)) {
        ++result.returned;
        m_seen.remove(nameOf(workPath));
    }
    // A file of that name came meanwhile: this one stays in the work folder for the next pass.
}

} // namespace wzx
