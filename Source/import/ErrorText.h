// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The twenty error numbers of the validation and the filling of their message templates.
#include <QString>
#include <QStringList>

namespace wzx {

// Error numbers; the n-th text of the error-text list is the template of error n.
enum ErrorNumber : int {
    ErrLoadFailed = 1,          // FF_ERROR, no argument
    ErrNodeMissing = 2,         // N_ERROR of a new node row; element name
    ErrFieldMissing = 3,        // field name
    ErrNoDate = 4,              // field name, value
    ErrEmpty = 5,               // field name
    ErrWrongLength = 6,         // field name, required length
    ErrTooLong = 7,             // field name
    ErrNoTime = 8,              // field name, value
    ErrNoInteger = 9,           // field name, value
    ErrNoNumber = 10,           // field name, value with the decimal point
    ErrFileName = 11,           // the empty text
    ErrVolumeSum = 12,          // SUM_VERR_VOL with the decimal point
    ErrCountryCode = 13,        // field name
    ErrSpeciesCode = 14,        // field name
    ErrQualityCode = 15,        // field name
    ErrDowngradeCode = 16,      // field name
    ErrSplinter = 17,           // field name
    ErrMeasuringPoint = 18,     // field name
    ErrNotXml = 19,             // FF_ERROR; the parser's message
    ErrUnknownInVersion = 20,   // field name, from-version label
};
inline constexpr int kErrorCount = 20;

// The template of error n with "%s" + i replaced by the i-th argument, for every argument given, in one
// pass (an argument's own text is never searched again). Other placeholders stay as they are. Empty
// when the list holds no template n.
QString ErrorText(const QStringList &templates, int number, const QStringList &arguments = {});

// A from-version as the error text shows it: 101 gives "01.01".
QString VersionLabel(int fromVersion);

} // namespace wzx
