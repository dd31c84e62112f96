// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/widgets/LogoForm.h"

#include "data/MainDataModule.h"
#include "shell/widgets/ImageLists.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace wzx {

// In About mode the dialog fades in, shows the version text and fades out on a click; in the other
// mode it shows only the picture, and clicks do nothing.
TLogo_Form::TLogo_Form(Mode mode, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("Logo_Form"));
    setWindowTitle(QStringLiteral("WZX-Revizi"));
    setFixedSize(395, 198);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(LogoPicture());
    // The picture ignores the mouse so that presses reach the dialog's mousePressEvent.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture);
    if (mode == Mode::About) {
        // Version, licence and the database's journal, in the dark band at the foot of the picture, left
        // of its own text.
        QString text = QStringLiteral("Version %1\nLizenz: GPL-3.0-or-later").arg(QCoreApplication::applicationVersion());
        // The journal line appears only while a database is open.
        if (TMainDataModule *dm = MainDataModule(); dm && dm->isOpen())
            text += QStringLiteral("\nJournal: ") + journalModeText(dm->journalMode());
        auto *licence = new QLabel(text, this);
        licence->setObjectName(QStringLiteral("Licence"));
        licence->setStyleSheet(QStringLiteral("color: #9fbf98; font-size: 9px;"));
        licence->setGeometry(8, 152, 180, 44);
        licence->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        licence->setAttribute(Qt::WA_TransparentForMouseEvents);
        licence->setToolTip(QStringLiteral("GNU General Public License, Version 3 oder neuer; ohne jede "
                                           "Gewährleistung. Hinweise zu den verwendeten Bibliotheken: "
                                           "/usr/share/doc/wzx-revizi/copyright"));
    }
    // Centres the dialog on the primary screen's available area; without a screen, the window
    // system places it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // With 5 ms ticks and steps of 5, a full fade takes 51 steps, about 255 ms nominally.
    m_fade.setInterval(5);
    connect(&m_fade, &QTimer::timeout, this, &TLogo_Form::fadeStep);
}

void TLogo_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mode != Mode::About)
        return;
    // The dialog starts invisible, and the fade-in begins 10 ms later.
    setAlpha(0);
    QTimer::singleShot(10, this, [this] {
        m_direction = 5;
        m_fade.start();
    });
}

void TLogo_Form::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_mode != Mode::About)
        return;
    // A click reverses the fade from the current alpha, so a click halfway through the fade-in
    // fades out from there.
    m_direction = -5;
    m_fade.start();
}

void TLogo_Form::fadeStep()
{
    // The value is clamped: 253 + 5 gives 255, which stops the fade-in; reaching 0 while fading
    // out stops the timer and accepts the dialog.
    setAlpha(qBound(0, m_alpha + m_direction, 255));
    if (m_direction > 0 && m_alpha >= 255) {
        m_fade.stop();
    } else if (m_direction < 0 && m_alpha <= 0) {
        m_fade.stop();
        accept();
    }
}

void TLogo_Form::setAlpha(int alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

} // namespace wzx
