// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserSettings.h"

#include "common/HomeFolder.h"

#include <QSettings>

namespace wzx::UserSettings {

namespace {
// Off by default: until setEnabled(true), every getter returns an empty value and every setter is
// dropped.
bool g_enabled = false;

QSettings openStore()
{
    // The store is opened anew on each read and write, so a home folder set by setHomeFolder takes
    // effect at once. Without one, the platform's per-user store under the two names is used; with
    // one, an ini file inside it.
    const QString file = sessionStoreFile();
    return file.isEmpty() ? QSettings(QStringLiteral("Veltra"), QStringLiteral("WZX-Revizi Sitzung"))
                          : QSettings(file, QSettings::IniFormat);
}

QVariant read(const QString &key)
{
    if (!g_enabled)
        return {};
    return openStore().value(key);
}

void write(const QString &key, const QVariant &value)
{
    if (g_enabled)
        openStore().setValue(key, value);
}
} // namespace

void setEnabled(bool on) { g_enabled = on; }
bool enabled() { return g_enabled; }

std::optional<Period> evaluationPeriod()
{
    // A missing or malformed date fails Qt::ISODate parsing, and the whole period then becomes
    // nullopt.
    const QDate from = QDate::fromString(read(QStringLiteral("Auswertung/Von")).toString(), Qt::ISODate);
    // A period that ended today ends on the new today.
    const QDate to = read(QStringLiteral("Auswertung/BisHeute")).toBool()
                         ? QDate::currentDate()
                         : QDate::fromString(read(QStringLiteral("Auswertung/Bis")).toString(), Qt::ISODate);
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    return Period{from, to};
}

void setEvaluationPeriod(const Period &period)
{
    write(QStringLiteral("Auswertung/Von"), period.from.toString(Qt::ISODate));
    write(QStringLiteral("Auswertung/Bis"), period.to.toString(Qt::ISODate));
    // The flag is judged at save time: it is set only when the period ends on the day of saving.
    write(QStringLiteral("Auswertung/BisHeute"), period.to == QDate::currentDate());
}

// Returns an empty array when the store is disabled or holds no geometry.
QByteArray mainWindowGeometry() { return read(QStringLiteral("Hauptfenster/Geometrie")).toByteArray(); }
void setMainWindowGeometry(const QByteArray &geometry) { write(QStringLiteral("Hauptfenster/Geometrie"), geometry); }
QByteArray mainWindowSplitter() { return read(QStringLiteral("Hauptfenster/Teiler")).toByteArray(); }
void setMainWindowSplitter(const QByteArray &state) { write(QStringLiteral("Hauptfenster/Teiler"), state); }
QString lastTreePath() { return read(QStringLiteral("Hauptfenster/Pfad")).toString(); }
void setLastTreePath(const QString &path) { write(QStringLiteral("Hauptfenster/Pfad"), path); }

// Each filter bar keeps its own map under "Filter/" plus its name. A bar never saved gets an empty
// map.
QVariantMap filters(const QString &bar) { return read(QStringLiteral("Filter/") + bar).toMap(); }
void setFilters(const QString &bar, const QVariantMap &values) { write(QStringLiteral("Filter/") + bar, values); }

} // namespace wzx::UserSettings
