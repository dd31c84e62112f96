// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/DatenbankForm.h"

#include "common/ProgramPaths.h"
#include "common/SettingsFile.h"
#include "common/UserInteraction.h"
#include "data/DatabaseLocation.h"
#include "data/ServerCheck.h"
#include "ui/widgets/ErrorDisplay.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace wzx {

TDatenbank_Form::TDatenbank_Form(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Datenbank_Form"));
    auto *layout = new QVBoxLayout(this);
    // The label shows the location chosen when the form is built; saving does not update it,
    // because a saved choice only takes effect at the next start.
    m_inUse = new QLabel(QStringLiteral("In Benutzung: ") + chosenDatabaseLocation().displayText(), this);
    m_inUse->setObjectName(QStringLiteral("DatenbankInBenutzung"));
    m_inUse->setWordWrap(true);
    layout->addWidget(m_inUse);
    auto *form = new QFormLayout;
    // The edit starts with the raw stored text rather than the parsed location, so a saved address
    // shows again as it was typed.
    m_address = new QLineEdit(readSettingsText("DATENBANK"), this);
    m_address->setObjectName(QStringLiteral("DATENBANK_Edit"));
    m_address->setPlaceholderText(QStringLiteral("leer: die Datenbankdatei im Datenordner; sonst ein Pfad oder "
                                                 "postgresql://BENUTZER@SERVER/DATENBANK"));
    form->addRow(QStringLiteral("Datenbank:"), m_address);
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("Ein Passwort gehört nicht in die Adresse: es kommt aus ~/.pgpass, "
                                           "PGPASSWORD oder einer Dienstdatei, sonst fragt das Programm danach."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("DatenbankErgebnis"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);
    auto *buttons = new QHBoxLayout;
    m_test = new QPushButton(QStringLiteral("Verbindung testen"), this);
    m_test->setObjectName(QStringLiteral("Testen_Btn"));
    connect(m_test, &QPushButton::clicked, this, ShowingErrors([this] { VerbindungTesten(); }));
    buttons->addWidget(m_test);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("Speichern_Btn"));
    connect(m_save, &QPushButton::clicked, this, ShowingErrors([this] { Speichern(); }));
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// Every test path and Speichern end here: it re-enables the test button that the server case
// disables, and it emits tested(), so the signal also fires after a save.
void TDatenbank_Form::showResult(const QString &text)
{
    m_result->setText(text);
    m_test->setEnabled(true);
    emit tested();
}

// Three outcomes: a parse error is shown as it is; a file location is checked at once with
// QFileInfo::isFile, so a directory counts as not found; a server location is checked on a worker
// thread.
void TDatenbank_Form::VerbindungTesten()
{
    DatabaseLocation location;
    QString error;
    // This is the same parse that Speichern uses, so the test and the save accept the same
    // addresses.
    if (!parseDatabaseLocation(m_address->text(), &location, &error)) {
        showResult(error);
        return;
    }
    if (!location.isServer()) {
        showResult(QFileInfo(location.filePath).isFile()
                       ? QStringLiteral("Die Datenbankdatei ist vorhanden: %1").arg(location.filePath)
                       : QStringLiteral("Datenbank nicht gefunden!\n\n[%1]").arg(location.filePath));
        return;
    }
    // The trial connection runs on a thread of its own: a server that does not answer must not hold the
    // window (libpq waits up to connect_timeout).
    m_test->setEnabled(false);
    m_result->setText(QStringLiteral("Verbindung wird geprüft ..."));
    auto check = std::make_shared<ServerCheck>();
    // The password remembered for this location through rememberServerPassword goes into the first
    // attempt.
    const QString password = rememberedServerPassword(location);
    // The worker captures copies of location and password and writes its result into the shared
    // ServerCheck; the shared_ptr keeps that result alive until the finished handler has read it.
    QThread *thread = QThread::create([check, location, password] { *check = checkServer(location, password); });
    // The QPointer lets the handler notice that the form was destroyed while the check ran.
    QPointer<TDatenbank_Form> self(this);
    // With the form as context, finished is handled in the form's thread, so the password prompt
    // and any retry with the typed password run there synchronously.
    connect(thread, &QThread::finished, this, [self, thread, check, location] {
        // Deletion is queued first, so the thread object goes away even when the form is already
        // gone.
        thread->deleteLater();
        if (!self)
            return;
        if (check->needsPassword) {
            QString password;
            if (userInteraction().askPassword(QStringLiteral("Passwort für %1:").arg(location.displayText()), &password)) {
                *check = checkServer(location, password);
                // Only a password that actually connected is remembered. If the prompt is
                // cancelled, check keeps the first result, and serverCheckText describes that
                // result.
                if (check->connected)
                    rememberServerPassword(location, password);
            }
        }
        self->showResult(serverCheckText(location, *check));
    });
    thread->start();
}

// Stores the parsed location, not the raw text; on a parse error nothing is stored and the error
// goes to an error message instead of the result label.
void TDatenbank_Form::Speichern()
{
    DatabaseLocation location;
    QString error;
    if (!parseDatabaseLocation(m_address->text(), &location, &error)) {
        ShowErrorMessage(error);
        return;
    }
    storeDatabaseChoice(location);
    showResult(QStringLiteral("Gespeichert: %1. Die Wahl gilt beim nächsten Start des Programms "
                              "(--database und WZX_DATABASE gehen ihr vor).")
                   .arg(location.displayText()));
}

} // namespace wzx
