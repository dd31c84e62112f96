// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the real message boxes of a test as a user would: every box that comes up while the object
// lives is recorded (text, buttons, default button) and the button named by `choose` is clicked.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace wzx::test {

class MessageBoxAnswers
{
public:
    struct Seen
    {
        QString text;
        QStringList buttons;
        QString defaultButton;
    };

    // choose: the caption of the button to click for a box of that text.
    explicit MessageBoxAnswers(std::function<QString(const QString &text)> choose)
        : m_choose(std::move(choose))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }

    QList<Seen> seen;

    QStringList texts() const
    {
        QStringList list;
        for (const Seen &s : seen)
            list << s.text;
        return list;
    }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Seen s{box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString()};
        for (QAbstractButton *b : box->buttons())
            s.buttons << b->text();
        seen << s;
        const QString wanted = m_choose(s.text);
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == wanted) {
                b->click();
                return;
            }
        }
    }

    std::function<QString(const QString &)> m_choose;
    QTimer m_poll;
};

} // namespace wzx::test
