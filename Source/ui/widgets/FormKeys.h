// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace wzx {

inline constexpr char kKeepsEnter[] = "wzxKeepsEnter";

// The keys every window shares: Enter and Shift+Enter move the focus (queued until the key has been
// handled; Enter stays in memos and grids), and with no modifier and no mouse button held F2 presses the
// push button "Save", F5 "Copy_Btn", F8 "Del", F4 "Ins", F10 and Escape "Clo". The key is not consumed.
// A control with the property kKeepsEnter set to true keeps Enter for itself (a text filter runs on it).
void HandleFormKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers);

// Clicks the enabled push button of that name among the window's controls (tool buttons do not count);
// returns whether one was pressed.
bool PressNamedButton(QWidget *window, const QString &name);

// Previews every key press meant for a control of one top-level window, before the control sees it.
// The handler returns true to swallow the key. Without a handler the window runs HandleFormKey.
// Windows that are docked into another are not top-level; their host forwards the keys instead.
class FormKeyPreview : public QObject
{
public:
    using Handler = std::function<bool(QKeyEvent *)>;
    explicit FormKeyPreview(QWidget *window, Handler handler = {});
    ~FormKeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
    struct PressId
    {
        const QEvent *event = nullptr;
        int key = 0;
        int modifiers = 0;
        quint64 timestamp = 0;
        bool operator==(const PressId &) const = default;
    };
    PressId m_lastPress; // the press last previewed
};

// Installs the common key handling on a window (owned by the window).
FormKeyPreview *installFormKeys(QWidget *window, FormKeyPreview::Handler handler = {});

} // namespace wzx
