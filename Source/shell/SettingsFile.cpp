/*
 * Reads and writes on/off switches in the EINSTELLUNGEN section of the program's ini settings
 * file. Reading matches keys without regard to case and takes an integer text, any nonzero value
 * meaning on. A missing or non-numeric key leaves the caller's value as it was. Writing first
 * removes copies of the three check-filter keys in other letter cases, then stores each as 0 or 1
 * and syncs the file.
 */
#include "shell/SettingsFile.h"

#include "data/ProgramPaths.h"

#include <QFileInfo>
#include <QSettings>

namespace wzx {

namespace {
const QString kSection = QStringLiteral("EINSTELLUNGEN");

// Keys of an ini file are compared without regard to case, as users may edit the file by hand.
std::optional<bool> readSwitch(QSettings &settings, const QString &key)
{
    // The first key matching without case decides: " 2 " gives true, "ja" gives nullopt without
    // trying another spelling of the same key.
    for (const QString &present : settings.childKeys()) {
        if (present.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        bool isNumber = false;
        const int value = settings.value(present).toString().trimmed().toInt(&isNumber);
        if (!isNumber)
            return std::nullopt;
        return value != 0;
    }
    return std::nullopt;
}

void apply(std::optional<bool> value, bool &target)
{
    if (value)
        target = *value;
}
} // namespace

bool readCheckFilterSwitches(CheckFilterSwitches *switches)
{
    const QString path = ProgramPaths::settingsFilePath();
    // Without the file the switches stay untouched and false tells the caller nothing was read.
    if (!QFileInfo(path).isFile())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kSection);
    // Each switch changes only when its key holds a number, so the caller's defaults survive a
    // partial file.
    apply(readSwitch(settings, QStringLiteral("NURFEHLER")), switches->nurFehler);
    apply(readSwitch(settings, QStringLiteral("NURNVKA")), switches->nurNvKa);
    apply(readSwitch(settings, QStringLiteral("ALLE")), switches->alle);
    return true;
}

void writeCheckFilterSwitches(const CheckFilterSwitches &switches)
{
    QSettings settings(ProgramPaths::settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(kSection);
    auto text = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // A key written by hand in another letter case would otherwise shadow the new value.
    for (const QString &present : settings.childKeys()) {
        for (const char *key : {"NURFEHLER", "NURNVKA", "ALLE"}) {
            if (present.compare(QLatin1String(key), Qt::CaseInsensitive) == 0 && present != QLatin1String(key))
                settings.remove(present);
        }
    }
    settings.setValue(QStringLiteral("NURFEHLER"), text(switches.nurFehler));
    settings.setValue(QStringLiteral("NURNVKA"), text(switches.nurNvKa));
    settings.setValue(QStringLiteral("ALLE"), text(switches.alle));
    settings.endGroup();
    settings.sync();
}

// Reads one switch by the same rules; nullopt also stands for a missing settings file.
std::optional<bool> readSettingsSwitch(const char *key)
{
    const QString path = ProgramPaths::settingsFilePath();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kSection);
    return readSwitch(settings, QString::fromLatin1(key));
}

} // namespace wzx
