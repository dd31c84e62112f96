// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QComboBox>

namespace wzx {

// A lookup list of a filter bar: it shows one of its values or none. Releasing the Delete key clears
// the choice (the list is not filtered by it any more) without running the filter.
class TFilterLookupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFilterLookupBox(QWidget *parent = nullptr);
    // The values offered; the box then shows none.
    void setValues(const QStringList &values);
    // The chosen value; empty when none is shown.
    QString value() const;
    void clearChoice() { setCurrentIndex(-1); }
    // Width of the drop-down list in pixels.
    void setDropDownWidth(int width);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace wzx
