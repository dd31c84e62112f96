// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SettingsFile.h"

#include "common/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace wzx {

// A small reader and writer of the ini text itself: sections and keys compared without regard to
// case (users edit the file by hand), every other line kept as it is, and no cached state between
// calls, so a file changed outside the program is read as it stands.
namespace {
// Matched without regard to case, so a hand-edited "[einstellungen]" counts as well.
const QString kSection = QStringLiteral("EINSTELLUNGEN");
// This order must match targets[] in readCheckFilterSwitches and values[] in
// writeCheckFilterSwitches, which index the same positions.
const char *const kKeys[] = {"NURFEHLER", "NURNVKA", "ALLE"};

// *exists comes from isFile alone, so a file that exists but cannot be opened yields no lines with
// *exists true. Text mode turns "\r\n" into '\n' before the split.
QStringList readLines(bool *exists)
{
    QFile file(ProgramPaths::settingsFilePath());
    *exists = QFileInfo(file.fileName()).isFile();
    if (!*exists || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The line is trimmed first, so indented headers and "[ EINSTELLUNGEN ]" are recognised.
bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 rejects lines without '=' and lines that begin with it. A line starting with ';'
    // after trimming is a comment even if it holds '='.
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

// The value of a key of our section, or a null string when it is not there.
QString valueOf(const QStringList &lines, const QString &wanted)
{
    bool inSection = false;
    for (const QString &line : lines) {
        QString name, key, value;
        if (isSectionLine(line, &name))
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
        else if (inSection && splitKeyLine(line, &key, &value) && key.compare(wanted, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QStringLiteral("") : value;
    }
    return QString();
}

// "1" or "2" gives true, "0" gives false, and "ja", an empty value or a missing key gives nullopt.
std::optional<bool> toSwitch(const QString &value)
{
    bool isNumber = false;
    const long long number = value.toLongLong(&isNumber);
    if (value.isNull() || !isNumber)
        return std::nullopt;
    return number != 0;
}
} // namespace

bool readCheckFilterSwitches(CheckFilterSwitches *switches)
{
    bool exists = false;
    const QStringList lines = readLines(&exists);
    if (!exists)
        return false;
    bool *targets[] = {&switches->nurFehler, &switches->nurNvKa, &switches->alle};
    for (int i = 0; i < 3; ++i) {
        // A switch whose key is missing or not a number keeps the value the caller put in
        // *switches.
        if (const std::optional<bool> on = toSwitch(valueOf(lines, QString::fromLatin1(kKeys[i]))))
            *targets[i] = *on;
    }
    return true;
}

void writeCheckFilterSwitches(const CheckFilterSwitches &switches)
{
    bool exists = false;
    QStringList lines = readLines(&exists);
    // Trailing blank lines are dropped so that a new section follows exactly one blank line and
    // repeated writes do not add blank lines.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const bool values[] = {switches.nurFehler, switches.nurNvKa, switches.alle};

    // Drop the three keys from our section, then write them right after its header.
    qsizetype header = -1;
    bool inSection = false;
    // i advances only when a line is kept, because removeAt moves the next line to i. The three
    // keys are removed from every matching section, but header keeps only the first one.
    for (qsizetype i = 0; i < lines.size();) {
        QString name, key, value;
        if (isSectionLine(lines.at(i), &name)) {
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            if (inSection && header < 0)
                header = i;
        } else if (inSection && splitKeyLine(lines.at(i), &key, &value)) {
            bool ours = false;
            for (const char *k : kKeys)
                ours = ours || key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
            if (ours) {
                lines.removeAt(i);
                continue;
            }
        }
        ++i;
    }
    // With no section yet, a blank separator is added (only if the file has lines) and then the
    // header.
    if (header < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + kSection + QLatin1Char(']');
        header = lines.size() - 1;
    }
    // Inserting at header + 1 from the last key down to the first leaves NURFEHLER, NURNVKA and
    // ALLE in kKeys order directly under the header.
    for (int i = 2; i >= 0; --i)
        lines.insert(header + 1, QString::fromLatin1(kKeys[i]) + (values[i] ? QStringLiteral("=1") : QStringLiteral("=0")));

    // QSaveFile writes a temporary file and replaces the settings only on commit. If open fails,
    // the function returns without writing and without telling the caller.
    QSaveFile file(ProgramPaths::settingsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    file.commit();
}

std::optional<bool> readSettingsSwitch(const char *key)
{
    bool exists = false;
    const QStringList lines = readLines(&exists);
    if (!exists)
        return std::nullopt;
    return toSwitch(valueOf(lines, QString::fromLatin1(key)));
}

std::optional<long long> readSettingsNumber(const char *key)
{
    bool exists = false;
    const QStringList lines = readLines(&exists);
    if (!exists)
        return std::nullopt;
    bool isNumber = false;
    // A missing key gives a null string, which toLongLong rejects, so it ends as nullopt. Negative
    // numbers are accepted.
    const long long number = valueOf(lines, QString::fromLatin1(key)).toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return number;
}

QString readSettingsText(const char *key)
{
    bool exists = false;
    const QStringList lines = readLines(&exists);
    if (!exists)
        return QString();
    // Unlike the number readers, this keeps an empty value ("") apart from a missing one (null).
    return valueOf(lines, QString::fromLatin1(key));
}

} // namespace wzx
