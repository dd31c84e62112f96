// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace wzx {

class TQuery;

// One column of a query: a column of its result set or a calculated field. The properties that
// windows set (label, visibility, format, handlers) belong to the query and survive re-opening;
// the value always comes from the query's current row (see TQuery).
class TField
{
public:
    enum class Kind { Unknown, Integer, Float, Boolean, DateTime, String };

    // Display text of a value; replaces the default formatting (…GetText handlers).
    using GetTextHandler = std::function<QString(const TField &field, const QVariant &value)>;

    QString fieldName() const { return m_name; }
    Kind kind() const { return m_kind; }
    bool isCalculated() const { return m_calculated; }
    bool isNumeric() const { return m_kind == Kind::Integer || m_kind == Kind::Float; }
    // Text length declared in the schema (VARCHAR(n)); 0 when unknown or unlimited.
    int size() const { return m_size; }
    // Position among the fields of the query, 0-based; -1 when the query is closed or lacks it.
    int index() const { return m_index; }
    // Position among the result columns of the statement, 1-based, as ORDER BY counts them;
    // 0 for calculated fields.
    int sqlPosition() const { return m_sqlPosition; }
    // Table and column the value comes from (empty for expressions and calculated fields).
    QString originTable() const { return m_originTable; }
    QString originColumn() const { return m_originColumn; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    bool readOnly() const { return m_readOnly || m_calculated; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // Number format with '0', '#', '.' and ',' (thousands), e.g. "0.00"; dates with dd, mm, yyyy,
    // hh, nn, ss. Empty: the default text of the value.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    // Width in characters used for the default column width; 0 picks one from the type.
    int displayWidth() const;
    void setDisplayWidth(int chars) { m_displayWidth = chars; }
    void setOnGetText(GetTextHandler handler) { m_getText = std::move(handler); }
    bool hasGetText() const { return bool(m_getText); }

    // The value's text as the user sees it (handler, format, German number and date format).
    QString displayText(const QVariant &value) const;
    // The text an edit control shows for editing (no handler, no grouping).
    static QString editText(const QVariant &value, Kind kind);
    // Converts text typed by the user to a value of this field's kind; an empty text is null.
    QVariant valueFromText(const QString &text) const;

    // Default formatting, also used by the grid for cells without a field.
    static QString defaultText(const QVariant &value, Kind kind);
    static QString formatNumber(double value, const QString &format);

private:
    friend class TQuery;
    QString m_name;
    Kind m_kind = Kind::Unknown;
    bool m_calculated = false;
    int m_size = 0;
    int m_index = -1;
    int m_sqlPosition = 0;
    QString m_originTable;
    QString m_originColumn;
    QString m_displayLabel;
    bool m_visible = true;
    bool m_readOnly = false;
    QString m_displayFormat;
    int m_displayWidth = 0;
    GetTextHandler m_getText;
};

} // namespace wzx
