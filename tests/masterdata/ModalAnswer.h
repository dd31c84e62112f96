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
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            QTimer::singleShot(5, *poll);
            return;
        }
        act(window);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace wzx::test
