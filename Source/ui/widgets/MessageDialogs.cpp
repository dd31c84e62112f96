// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace wzx {

namespace {
// A dialog must not show the hourglass of the step that opened it.
class ArrowWhileOpen
{
public:
    // An arrow is pushed only when some override cursor is already active, so a dialog opened
    // outside a busy step leaves the cursor stack untouched.
    ArrowWhileOpen()
        : m_active(QApplication::overrideCursor() != nullptr)
    {
        if (m_active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Pops the arrow it pushed, which brings back the cursor that was active before the dialog.
    ~ArrowWhileOpen()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_active;
};
} // namespace

QMessageBox::StandardButton ShowMessageDialog(const QString &text, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons, const QStringList &captions,
                                              const QString &title, QWidget *parent)
{
    // Without a parent the dialog belongs to the modal dialog in front, or else to the active
    // window, so it opens over what the user sees.
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(kind, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageDialog"));
    const QList<QAbstractButton *> created = box.buttons();
    // Extra captions are ignored, and missing ones leave the default text: Yes|No with only {"Ja"}
    // shows "Ja" and the default caption of No.
    for (int i = 0; i < created.size() && i < captions.size(); ++i)
        created.at(i)->setText(captions.at(i));
    ArrowWhileOpen arrow;
    box.exec();
    // Maps the clicked button back to its standard value, for example Yes for the button captioned
    // "Ja".
    return box.standardButton(box.clickedButton());
}

void DialogInteraction::showErrorMessage(const QString &text)
{
    ShowMessageDialog(text, QMessageBox::Critical, QMessageBox::Ok, {QStringLiteral("OK")}, QStringLiteral("Fehler"));
}

bool DialogInteraction::askQuestion(const QString &text)
{
    // Any answer other than "Ja" counts as no.
    return ShowMessageDialog(text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                             {QStringLiteral("Ja"), QStringLiteral("Nein")}, QStringLiteral("Frage"))
           == QMessageBox::Yes;
}

bool DialogInteraction::askPassword(const QString &text, QString *password)
{
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    bool ok = false;
    // Echo mode Password: the typed text is never shown; the answer stays in memory only.
    const QString answer = QInputDialog::getText(parent, QStringLiteral("Anmeldung am Datenbankserver"), text,
                                                 QLineEdit::Password, QString(), &ok);
    // On cancel the caller's password is left as it was.
    if (!ok)
        return false;
    *password = answer;
    return true;
}

int DialogInteraction::askChoice(const QString &text, const QStringList &answers, int safe)
{
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MessageDialog"));
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // One role for all keeps the answers in the order given.
        QPushButton *button = box.addButton(answers.at(i), QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("Answer%1").arg(i));
        buttons << button;
    }
    // Example: with three answers and safe 2, both Enter and Escape pick the third button. A safe
    // index out of range sets neither a default nor an escape button.
    if (safe >= 0 && safe < buttons.size()) {
        box.setDefaultButton(static_cast<QPushButton *>(buttons.at(safe)));
        box.setEscapeButton(buttons.at(safe));
    }
    ArrowWhileOpen arrow;
    box.exec();
    // indexOf gives -1 when the dialog closed without a click on an answer, and safe is returned
    // instead.
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : safe;
}

void DialogInteraction::showInformation(const QString &text)
{
    ShowMessageDialog(text, QMessageBox::Information, QMessageBox::Ok, {QStringLiteral("OK")},
                      QStringLiteral("Information"));
}

// Each beginBusy pushes one override cursor and needs one endBusy to pop it.
void DialogInteraction::beginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void DialogInteraction::endBusy() { QApplication::restoreOverrideCursor(); }

void DialogInteraction::showStatus(const QString &text)
{
    // Shown while a statement waits inside the database engine, so the window cannot run its event loop:
    // a small window of its own, painted at once, gone when control is back in the event loop.
    static QPointer<QLabel> label;
    // An empty text only hides the label; the label is kept for the next status.
    if (text.isEmpty()) {
        if (label)
            label->hide();
        return;
    }
    if (!label) {
        // Created without a parent, so it is a top-level window of its own. It is created once and
        // reused by later calls.
        label = new QLabel;
        label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        label->setObjectName(QStringLiteral("DatabaseWaitLabel"));
        label->setMargin(12);
    }
    label->setText(text);
    label->adjustSize();
    if (QWidget *window = QApplication::activeWindow())
        label->move(window->geometry().center() - label->rect().center());
    label->show();
    label->raise();
    // repaint paints at once, while update would wait for the event loop that is not running.
    label->repaint();
    // The wait cursor pushed here is popped by the queued call below, once control is back in the
    // event loop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, label, [] {
        if (label)
            label->hide();
        QApplication::restoreOverrideCursor();
    });
}

} // namespace wzx
