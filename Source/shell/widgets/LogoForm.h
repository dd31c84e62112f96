// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QTimer>

namespace wzx {

// The frameless picture window of 395 by 198 pixels: the splash at start-up (no fading, clicks do
// nothing) and the about window of "Info" (fades in when shown, fades out and closes on a click).
class TLogo_Form : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Splash, About };
    explicit TLogo_Form(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Opacity in steps of 5 out of 255, as the fading counts it.
    int alphaSteps() const { return m_alpha; }
    bool isFading() const { return m_fade.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fadeStep();
    void setAlpha(int alpha);

    Mode m_mode;
    QTimer m_fade;
    int m_alpha = 255;
    int m_direction = 0; // +5 fading in, -5 fading out
};

} // namespace wzx
