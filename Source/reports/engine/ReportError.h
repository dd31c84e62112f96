// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <stdexcept>

namespace wzx::reports {

// A fault of a template, a dataset or an expression while a report is loaded or prepared. The
// message is German and meant for the user; Report turns it into its errorText().
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Preparing a report was stopped by its caller ("Abbrechen").
class ReportCancelled : public ReportError
{
public:
    ReportCancelled() : ReportError(QStringLiteral("Der Druck wurde abgebrochen.")) {}
};

} // namespace wzx::reports
