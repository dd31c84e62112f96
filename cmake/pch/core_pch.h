// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled header of wzx_core and the programs and tests built on it: the Qt and standard
// headers nearly every file includes. Only stable third-party headers belong here.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
