// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace wzx {

// The per-user memory of a working session: the main window's size and position, the last tree path,
// the evaluation period and the filters of each view. It lives in the user's own configuration
// (organisation "Veltra", application "WZX-Revizi Sitzung"), never in the program folder's
// WZXReader.ini, which every user of that folder shares. The grids keep their columns and sort in
// their own store (GridLayoutStore).
//
// It is off until the window application switches it on, so that windows made by tests neither read
// nor change what a user left.
namespace UserSettings {

void setEnabled(bool on);
bool enabled();

struct Period
{
    QDate from;
    QDate to;
};
// A period that ended on the day it was kept ends on the present day when read.
std::optional<Period> evaluationPeriod();
void setEvaluationPeriod(const Period &period);

QByteArray mainWindowGeometry();
void setMainWindowGeometry(const QByteArray &geometry);
QByteArray mainWindowSplitter();
void setMainWindowSplitter(const QByteArray &state);
QString lastTreePath();
void setLastTreePath(const QString &path);

// The filter values of one filter bar (named by its view and bar), as the bar itself writes them.
QVariantMap filters(const QString &bar);
void setFilters(const QString &bar, const QVariantMap &values);

} // namespace UserSettings

} // namespace wzx
