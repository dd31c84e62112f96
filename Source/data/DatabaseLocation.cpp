// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseLocation.h"

#include "common/ProgramPaths.h"
#include "common/SettingsFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QUrl>
#include <QUrlQuery>

namespace wzx {

namespace {
// libpq's connect parameters that a URL may carry besides host, port, user and dbname. "password" is
// not among them on purpose.
constexpr const char *kConnectParameters[] = {
    "sslmode", "sslrootcert", "sslcert", "sslkey", "sslcrl", "sslcrldir", "sslsni", "sslcompression",
    "ssl_min_protocol_version", "ssl_max_protocol_version", "gssencmode", "krbsrvname", "gsslib",
    "channel_binding", "connect_timeout", "application_name", "fallback_application_name", "keepalives",
    "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout", "options", "service",
    "target_session_attrs", "passfile", "hostaddr", "requirepeer", "load_balance_hosts",
};

// Compares the name case-sensitively against the table above, so "SSLMODE" is not a known
// parameter; parseServerUrl passes only names that match into options.
bool isConnectParameter(const QString &name)
{
    for (const char *known : kConnectParameters) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

const QString kPasswordRefused = QStringLiteral(
    "Die Datenbankadresse enthält ein Passwort. Ein Passwort gehört nicht in die Adresse: sie steht in "
    "der Prozessliste und in WZXReader.ini. Bitte das Passwort in ~/.pgpass, in der Umgebungsvariablen "
    "PGPASSWORD oder in einer Dienstdatei (pg_service.conf, Parameter service=...) hinterlegen; das "
    "Fenster fragt sonst danach.");

// The absolute path of the default file; applyDatabaseChoice and storeDatabaseChoice compare a
// chosen path with it, so a choice equal to it counts as no choice.
QString defaultDatabaseFile()
{
    return QFileInfo(ProgramPaths::dataFolder() + QStringLiteral("Database/WZXReader.mdb")).absoluteFilePath();
}

// The --database value kept by setDatabaseChoice in a function-local static;
// chosenDatabaseLocation reads it first and skips it while it is blank.
QString &choiceOfThisRun()
{
    static QString choice;
    return choice;
}

// One password for one location text, replaced by each rememberServerPassword call; both functions
// that touch the pair lock this mutex.
QMutex g_passwordMutex;
QString g_passwordKey;
QString g_password;

// Escapes backslashes before quotes, so the backslashes added for quotes are not doubled again:
// it's becomes 'it\'s', and a\b becomes 'a\\b'.
QString quotedOptionValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool parseServerUrl(const QString &text, DatabaseLocation *location, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("Die Datenbankadresse „%1“ ist keine gültige PostgreSQL-Adresse.").arg(url.toDisplayString(QUrl::RemovePassword)));
    // A ':' in the user info also refuses an empty password such as user:@host, which password()
    // reports as empty.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':')))
        return fail(kPasswordRefused);
    DatabaseLocation server;
    server.engine = DatabaseEngine::PostgreSql;
    server.user = url.userName();
    server.host = url.host();
    server.port = url.port(-1);
    // The path "/dbname" gives "dbname"; "/a/b" gives "a/b" and is refused; no path leaves the
    // name empty for libpq's default.
    server.databaseName = url.path().mid(1);
    if (server.databaseName.contains(QLatin1Char('/')))
        return fail(QStringLiteral("Die Datenbankadresse nennt mehr als einen Datenbanknamen: „%1“.").arg(url.path()));
    const QUrlQuery query(url);
    // Query items are applied after the URL's parts and override them: ?host=/run/postgresql
    // replaces the authority's host, and a later duplicate replaces an earlier one.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("password"))
            return fail(kPasswordRefused);
        // A semicolon is refused because connectOptions joins the pairs with ';'.
        if (value.contains(QLatin1Char(';')))
            return fail(QStringLiteral("Der Parameter %1 der Datenbankadresse darf kein Semikolon enthalten.").arg(name));
        if (name == QLatin1String("host")) {
            server.host = value;
        } else if (name == QLatin1String("port")) {
            bool ok = false;
            server.port = value.toInt(&ok);
            // "0", "70000" and "abc" are all refused; a port in the authority is not checked here
            // beyond QUrl's own parsing.
            if (!ok || server.port <= 0 || server.port > 65535)
                return fail(QStringLiteral("Der Port „%1“ der Datenbankadresse ist keine gültige Portnummer.").arg(value));
        } else if (name == QLatin1String("user")) {
            server.user = value;
        } else if (name == QLatin1String("dbname")) {
            server.databaseName = value;
        } else if (isConnectParameter(name)) {
            server.options.append({name, value});
        } else {
            return fail(QStringLiteral("Der Parameter „%1“ der Datenbankadresse ist unbekannt. Erlaubt sind "
                                       "host, port, user, dbname und die Verbindungsparameter von libpq "
                                       "(z. B. sslmode, sslrootcert, connect_timeout, application_name, service).")
                            .arg(name));
        }
    }
    *location = server;
    return true;
}
} // namespace

QString DatabaseLocation::text() const
{
    if (!isServer())
        return filePath;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    QUrlQuery query;
    // A socket folder cannot stand in a URL's authority, so it goes into a host query item, with
    // the port beside it only when one is set.
    if (host.startsWith(QLatin1Char('/'))) {
        url.setHost(QString());
        query.addQueryItem(QStringLiteral("host"), host);
        if (port > 0)
            query.addQueryItem(QStringLiteral("port"), QString::number(port));
    } else {
        url.setHost(host);
        // A port of -1 leaves the port out of the URL.
        url.setPort(port);
    }
    url.setUserName(user);
    url.setPath(QLatin1Char('/') + databaseName);
    for (const auto &[name, value] : options)
        query.addQueryItem(name, value);
    url.setQuery(query);
    QString result = url.toString(QUrl::FullyEncoded);
    // QUrl leaves out an empty authority's "//" together with the user; libpq wants the slashes.
    if (!result.startsWith(QLatin1String("postgresql://")))
        result.replace(0, int(qstrlen("postgresql:")), QStringLiteral("postgresql://"));
    return result;
}

QString DatabaseLocation::displayText() const
{
    if (!isServer())
        return filePath;
    // An empty host or a socket folder is shown as localhost.
    const QString shownHost = host.isEmpty() || host.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : host;
    return QStringLiteral("Server: %1/%2").arg(shownHost, databaseName);
}

QString DatabaseLocation::connectOptions() const
{
    QStringList pairs;
    for (const auto &[name, value] : options)
        pairs << name + QLatin1Char('=') + quotedOptionValue(value);
    return pairs.join(QLatin1Char(';'));
}

// Blank text gives DatabasePath() as the file; "sqlite:" is stripped case-insensitively; a
// relative path is made absolute against the current folder, so "sqlite:data.mdb" becomes the full
// path of data.mdb.
bool parseDatabaseLocation(const QString &text, DatabaseLocation *location, QString *error)
{
    const QString trimmed = text.trimmed();
    DatabaseLocation file;
    if (trimmed.isEmpty()) {
        file.filePath = DatabasePath();
        *location = file;
        return true;
    }
    if (trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return parseServerUrl(trimmed, location, error);
    QString path = trimmed;
    if (path.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        path = path.mid(int(qstrlen("sqlite:")));
    else if (path.contains(QLatin1String("://"))) {
        if (error)
            *error = QStringLiteral("Die Datenbankadresse „%1“ ist weder eine Datei noch eine PostgreSQL-Adresse "
                                    "(postgresql://...).")
                         .arg(path.section(QStringLiteral("://"), 0, 0) + QStringLiteral("://..."));
        return false;
    }
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Die Datenbankadresse „sqlite:“ nennt keine Datei.");
        return false;
    }
    file.filePath = QFileInfo(path).absoluteFilePath();
    *location = file;
    return true;
}

void setDatabaseChoice(const QString &text) { choiceOfThisRun() = text; }

DatabaseLocation chosenDatabaseLocation(QString *error)
{
    struct Source
    {
        QString text;
        QString name;
    };
    const Source sources[] = {
        {choiceOfThisRun(), QStringLiteral("--database")},
        {qEnvironmentVariable("WZX_DATABASE"), QStringLiteral("WZX_DATABASE")},
        {readSettingsText("DATENBANK"), QStringLiteral("DATENBANK in WZXReader.ini")},
    };
    DatabaseLocation location;
    for (const Source &source : sources) {
        if (source.text.trimmed().isEmpty())
            continue;
        QString why;
        if (parseDatabaseLocation(source.text, &location, &why))
            return location;
        if (error)
            *error = source.name + QStringLiteral(": ") + why;
        break;
    }
    // Parsing empty text always succeeds and gives the default file.
    parseDatabaseLocation(QString(), &location, nullptr);
    return location;
}

bool applyDatabaseChoice(DatabaseLocation *location, QString *error)
{
    QString why;
    // The file set in ProgramPaths is cleared first and set again only for a file other than the
    // default; a server, the default, or a wrong choice leaves it cleared.
    ProgramPaths::setDatabaseFile(QString());
    const DatabaseLocation chosen = chosenDatabaseLocation(&why);
    // chosenDatabaseLocation writes *error only on a wrong setting, so an empty reason means
    // success.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (!chosen.isServer() && chosen.filePath != defaultDatabaseFile())
        ProgramPaths::setDatabaseFile(chosen.filePath);
    if (location)
        *location = chosen;
    return true;
}

void storeDatabaseChoice(const DatabaseLocation &location)
{
    // The default file is stored as no choice, so that a moved data folder keeps working.
    const bool isDefault = !location.isServer() && location.filePath == defaultDatabaseFile();
    // A server is stored as text(), which holds no password because parsing refuses any URL with
    // one.
    writeSettingsValues({{QStringLiteral("DATENBANK"), isDefault ? QString() : location.text()}});
}

void rememberServerPassword(const DatabaseLocation &location, const QString &password)
{
    // The location's text() is the key, so the same server with another user, database or option
    // gets an empty password back.
    const QMutexLocker lock(&g_passwordMutex);
    g_passwordKey = location.text();
    g_password = password;
}

QString rememberedServerPassword(const DatabaseLocation &location)
{
    const QMutexLocker lock(&g_passwordMutex);
    return g_passwordKey == location.text() ? g_password : QString();
}

} // namespace wzx
