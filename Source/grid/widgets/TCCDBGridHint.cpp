// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's hint for long cell texts: a small window over the cell that never stands in the way.
// It lets a click through to the cell beneath, closes at the user's next gesture anywhere, and does
// not open over a dialog or a menu.
#include "grid/widgets/TCCDBGrid.h"
#include "grid/widgets/TCCDBGridView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace wzx {

void TCCDBGrid::createHint()
{
    // Input-transparent where the window system allows it; elsewhere the filter below hands the
    // hint's mouse events to the cell.
    m_hint = new QLabel(this, Qt::ToolTip | Qt::WindowTransparentForInput);
    m_hint->setWordWrap(true);
    m_hint->setMargin(2);
    m_hint->setFocusPolicy(Qt::NoFocus);
    m_hint->setAttribute(Qt::WA_ShowWithoutActivating);
    m_hint->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid gray; }"));
    m_hint->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        // The hint itself never takes the focus; should a window system hand it over, it stays.
        if (hintVisible() && focus != window()->windowHandle() && focus != m_hint->windowHandle())
            closeHint();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            closeHint();
    });
}

bool TCCDBGrid::hintMayShow() const
{
    if (QApplication::activePopupWidget())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == window();
}

// While a hint is open, every event of the application passes the grid first.
void TCCDBGrid::watchHint(bool on)
{
    if (on == m_watchingHint)
        return;
    m_watchingHint = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TCCDBGrid::hideEvent(QHideEvent *event)
{
    closeHint();
    QWidget::hideEvent(event);
}

// A mouse event on the hint goes to the cell beneath it, as if the hint were not there.
bool TCCDBGrid::forwardHintMouse(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    QWidget *viewport = m_view->viewport();
    const QPointF global = mouse->globalPosition();
    const QPointF local = viewport->mapFromGlobal(global);
    if (event->type() != QEvent::MouseMove)
        closeHint();
    if (!viewport->rect().contains(local.toPoint())) {
        closeHint();
        return true;
    }
    QMouseEvent forwarded(event->type(), local, global, mouse->button(), mouse->buttons(), mouse->modifiers(),
                          mouse->pointingDevice());
    QApplication::sendEvent(viewport, &forwarded);
    return true;
}

bool TCCDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_hint) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return forwardHintMouse(event);
        case QEvent::Wheel:
            closeHint();
            return false;
        default:
            return QWidget::eventFilter(watched, event);
        }
    }
    if (m_watchingHint) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::ApplicationDeactivate:
            m_view->stopHintTimer();
            closeHint();
            break;
        case QEvent::WindowDeactivate:
            if (watched == window())
                closeHint();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wzx
