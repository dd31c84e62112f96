// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Acts on the next modal window once it shows: tests answer the edit dialogs this way.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace wzx::test {

template<typename Window>
void whenModalShows(std::function<void(Window *)> act)
{
    // The pending timer owns the poll; the poll refers to itself only weakly, so nothing is left over.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [act, weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            QTimer::singleShot(5, [self] { (*self)(); });
            return;
        }
        act(window);
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

} // namespace wzx::test
