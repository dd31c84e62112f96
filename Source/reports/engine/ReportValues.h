// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace wzx::reports {

// Conversions and German display rules for the values a report prints: decimal comma, dates as
// dd.MM.yyyy, numbers kept apart from texts.

bool isNumeric(const QVariant &value);
// A number from a number or a text ("12.5" and "12,5" both read); nullopt for anything else.
std::optional<double> toNumber(const QVariant &value);
// A date from a date, a date-time, a yyyymmdd number or text, or an ISO text "yyyy-MM-dd[ hh:mm:ss]".
std::optional<QDateTime> toDateTime(const QVariant &value);
bool isTruthy(const QVariant &value);

// Shortest German text of a number (no grouping, decimal comma, at most 10 decimals).
QString formatNumberPlain(double value);
// A number by a pattern such as "#,##0.00", "0.000", "0 fm": '0' a digit always shown, '#' an
// optional digit, ',' thousands grouping (printed as '.'), '.' the decimal point (printed as ',');
// text before and after the digits is kept as it stands.
QString formatNumber(double value, const QString &pattern);
// A date or date-time by a Qt pattern ("dd.MM.yyyy", "hh:mm", "dddd, d. MMMM yyyy" in German).
QString formatDate(const QDateTime &value, const QString &pattern);

struct DisplayFormat
{
    QString numberPattern;   // for numbers with decimals (not whole-number types, not texts); empty: plain
    QString datePattern;     // empty: dd.MM.yyyy (dd.MM.yyyy hh:mm for date-times with a time)
};
// The text a value prints as.
QString displayText(const QVariant &value, const DisplayFormat &format = {});

} // namespace wzx::reports
