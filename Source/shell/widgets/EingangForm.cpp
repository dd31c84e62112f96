// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/EingangForm.h"

#include "common/InboxSettings.h"
#include "common/UserInteraction.h"
#include "import/OriginalArchive.h"
#include "shell/widgets/InboxStatus.h"
#include "ui/widgets/ErrorDisplay.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wzx {

TEingang_Form::TEingang_Form(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Eingang_Form"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Pairs an edit with a "..." button; the lambda captures that edit, so each button fills only
    // its own field.
    const auto folderRow = [this](QLineEdit *edit) {
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(edit, 1);
        auto *choose = new QPushButton(QStringLiteral("..."), row);
        choose->setFixedWidth(30);
        connect(choose, &QPushButton::clicked, this, [this, edit] { chooseFolder(edit); });
        rowLayout->addWidget(choose);
        return row;
    };
    m_inbox = new QLineEdit(this);
    m_inbox->setObjectName(QStringLiteral("EINGANG_Edit"));
    form->addRow(QStringLiteral("Eingangsordner:"), folderRow(m_inbox));
    m_active = new QCheckBox(QStringLiteral("Eingang überwachen, solange das Programm läuft"), this);
    m_active->setObjectName(QStringLiteral("EINGANG_AKTIV_Box"));
    form->addRow(QString(), m_active);
    m_archive = new QLineEdit(this);
    m_archive->setObjectName(QStringLiteral("ARCHIV_Edit"));
    // The placeholder is the archive folder configured when the form is built and is visible only
    // while the field is empty.
    m_archive->setPlaceholderText(QDir::toNativeSeparators(configuredArchiveFolder()));
    form->addRow(QStringLiteral("Archivordner:"), folderRow(m_archive));
    m_pdf = new QCheckBox(QStringLiteral("Messprotokoll jeder importierten Fuhre als PDF/A ins Archiv legen"), this);
    m_pdf->setObjectName(QStringLiteral("EINGANG_PDF_Box"));
    form->addRow(QString(), m_pdf);
    layout->addLayout(form);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("EingangZustand"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("Speichern_Btn"));
    connect(m_save, &QPushButton::clicked, this, ShowingErrors([this] { Speichern(); }));
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // load runs last, once every widget exists, because it fills all four fields and the state
    // label.
    load();
}

// Rereads the stored settings and overwrites any unsaved edits in the form.
void TEingang_Form::load()
{
    const InboxSettings settings = InboxSettings::read();
    m_inbox->setText(settings.inbox);
    m_active->setChecked(settings.active);
    m_archive->setText(settings.archive);
    m_pdf->setChecked(settings.protocolPdf);
    showState();
}

void TEingang_Form::chooseFolder(QLineEdit *edit)
{
    // The dialog opens at the field's current text; a cancelled dialog returns an empty string,
    // which leaves the field unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner wählen"), edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

// Both paths are trimmed before they are checked and stored, so " /data/in " is saved as
// "/data/in".
void TEingang_Form::Speichern()
{
    InboxSettings settings;
    settings.inbox = m_inbox->text().trimmed();
    settings.active = m_active->isChecked();
    settings.archive = m_archive->text().trimmed();
    settings.protocolPdf = m_pdf->isChecked();
    // Only an active watch needs an existing inbox folder; an inactive one may be saved with an
    // empty or missing folder. Nothing is written when this check fails.
    if (settings.active && (settings.inbox.isEmpty() || !QDir(settings.inbox).exists())) {
        ShowErrorMessage(QStringLiteral("Der Eingangsordner \"%1\" existiert nicht.").arg(settings.inbox));
        return;
    }
    settings.write();
    // restart rereads the settings just written, so the watch follows the new values at once;
    // without an InboxStatus only the file changes.
    if (InboxStatus *status = InboxStatus::instance())
        status->restart();
    showState();
}

// The watcher's status bar text is shown only while it watches; otherwise, including when there is
// no InboxStatus, a fixed hint appears.
void TEingang_Form::showState()
{
    const InboxStatus *status = InboxStatus::instance();
    if (status && status->watching())
        m_state->setText(status->text());
    else
        m_state->setText(QStringLiteral("Der Eingang wird von diesem Programm nicht überwacht. Als Dienst: "
                                        "systemctl --user enable --now wzx-revizi-watch"));
}

} // namespace wzx
