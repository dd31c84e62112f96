#include "shell/widgets/LogoForm.h"

#include "shell/widgets/ImageLists.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace wzx {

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
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_fade.setInterval(5);
    connect(&m_fade, &QTimer::timeout, this, &TLogo_Form::fadeStep);
}

void TLogo_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mode != Mode::About)
        return;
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
    m_direction = -5;
    m_fade.start();
}

void TLogo_Form::fadeStep()
{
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
