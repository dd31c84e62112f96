// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/FormKeys.h"

#include "ui/widgets/FormHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace wzx {

namespace {
// Walks up from the focused widget and stops before the window, so a kKeepsEnter property on the
// window itself is never read. With no focus widget the answer is false and Enter moves the focus.
bool keepsEnter(QWidget *window, QWidget *focused)
{
    for (QWidget *w = focused; w && w != window; w = w->parentWidget()) {
        if (w->property(kKeepsEnter).toBool())
            return true;
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
            return true;
    }
    return false;
}

// A widget with a focus proxy is skipped because the proxy itself comes up in the chain. Hidden,
// disabled and click-only widgets are passed over, as Tab would do.
bool takesTabFocus(QWidget *window, QWidget *w)
{
    return window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
           && !w->focusProxy();
}

void moveFocus(QWidget *window, bool forward)
{
    // A focus outside this window, or no focus at all, makes the walk start at the window itself.
    QWidget *start = QApplication::focusWidget();
    if (!start || (start != window && !window->isAncestorOf(start)))
        start = window;
    QWidget *w = start;
    // The walk ends when it comes back to its start or the chain breaks off, and after 10000 steps
    // at most.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        if (takesTabFocus(window, w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

const char *buttonForKey(int key)
{
    switch (key) {
    // The returned names are matched against push button object names, such as the "Ins" and "Del"
    // buttons of the master lists.
    case Qt::Key_F2: return "Save";
    case Qt::Key_F5: return "Copy_Btn";
    case Qt::Key_F8: return "Del";
    case Qt::Key_F4: return "Ins";
    case Qt::Key_F10:
    case Qt::Key_Escape: return "Clo";
    default: return nullptr;
    }
}
} // namespace

bool PressNamedButton(QWidget *window, const QString &name)
{
    auto *button = window->findChild<QPushButton *>(name);
    // A disabled button, for example one switched off while the database is read-only, is not
    // clicked, and the key does nothing.
    if (!button || !button->isEnabled())
        return false;
    // Hints are closed first, so none stays open over a window that the click may change or close.
    CloseGridHints();
    button->click();
    return true;
}

void HandleFormKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    if (!window)
        return;
    modifiers &= ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The window may be gone by the time the queued call runs; the QPointer then reads null
        // and no focus moves.
        QPointer<QWidget> target = window;
        if (modifiers & Qt::ShiftModifier) {
            // Queued with zero delay, so the focused control handles the Enter first and the focus
            // moves afterwards.
            QTimer::singleShot(0, window, [target] { if (target) moveFocus(target, false); });
        } else if (!keepsEnter(window, QApplication::focusWidget())) {
            QTimer::singleShot(0, window, [target] { if (target) moveFocus(target, true); });
        }
        return;
    }
    // A held mouse button also blocks the function keys, not only Shift, Alt or Control.
    const bool noneAtAll = (modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0
                           && QGuiApplication::mouseButtons() == Qt::NoButton;
    if (!noneAtAll)
        return;
    if (const char *name = buttonForKey(key))
        PressNamedButton(window, QString::fromLatin1(name));
}

FormKeyPreview::FormKeyPreview(QWidget *window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    // A filter on the application sees every key event of every widget before that widget does;
    // eventFilter picks out this window's.
    qApp->installEventFilter(this);
}

FormKeyPreview::~FormKeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool FormKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Docked windows fail the isWindow test, so their keys are left to the preview of their host.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWidgetType()
        || !m_window || !m_window->isWindow())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != m_window)
        return false;
    if (event->type() == QEvent::KeyRelease) {
        // A release clears the remembered press, so the next press is never taken for a repeat of
        // the one before.
        m_lastPress = {};
        return false;
    }
    // A key the focused control ignores travels on to its parents, and a control may see it twice:
    // one press is previewed once. (A later press may reuse the address of an earlier one.)
    auto *press = static_cast<QKeyEvent *>(event);
    const PressId id{event, press->key(), int(press->modifiers()), press->timestamp()};
    // The same press, offered again on its way to a parent, is let through untouched: it is
    // neither handled nor swallowed a second time.
    if (id == m_lastPress)
        return false;
    m_lastPress = id;
    auto *key = static_cast<QKeyEvent *>(event);
    if (m_handler)
        return m_handler(key);
    // Without a handler the key is never swallowed; HandleFormKey reacts alongside the control.
    HandleFormKey(m_window, key->key(), key->modifiers());
    return false;
}

FormKeyPreview *installFormKeys(QWidget *window, FormKeyPreview::Handler handler)
{
    // The preview is a child of window, so it is deleted with the window and removes its filter
    // then.
    return new FormKeyPreview(window, std::move(handler));
}

} // namespace wzx
