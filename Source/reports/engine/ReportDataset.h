// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QString>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace wzx::reports {

// A named dataset as a template sees it ("frxWZXFILE"). An adapter implements opening, closing
// and reading rows; this base keeps the cursor the report moves, the master-detail binding and the
// "closed afterwards" flag.
//
// Binding: a detail with setMaster(master) is opened again, with the master's current row, each
// time the master has moved since the detail was last opened; a SQL adapter takes the parameters
// named like a master column from that row. This happens lazily, when the report reads the
// detail, so a bound dataset that only a text object reads (a header) follows its master too.
class ReportDataset
{
public:
    explicit ReportDataset(QString userName);
    virtual ~ReportDataset();
    ReportDataset(const ReportDataset &) = delete;
    ReportDataset &operator=(const ReportDataset &) = delete;

    const QString &userName() const { return m_userName; }

    // (Re)opens with the master's current row (if bound); the cursor goes to the first row.
    // Throws ReportError when the adapter fails.
    void open();
    void close();
    bool isOpen() const { return isActive(); }
    // Opens again when the master moved since the last open; opens when closed.
    void refresh();

    int rowCount() const { return isActive() ? countRows() : 0; }
    int currentRow() const { return m_row; }
    bool hasCurrentRow() const { return m_row >= 0 && m_row < rowCount(); }
    void setCurrentRow(int row);

    const QStringList &fieldNames() const { return m_fieldNames; }
    // Case-insensitive; -1 when the dataset has no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The field of the current row; a null QVariant without a current row.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    QVariant valueAt(int row, int column) const { return readValue(row, column); }

    void setMaster(ReportDataset *master) { m_master = master; }
    ReportDataset *master() const { return m_master; }
    // The report closes this dataset when it has been prepared.
    void setCloseAfterwards(bool close) { m_closeAfterwards = close; }
    bool closeAfterwards() const { return m_closeAfterwards; }

    // Changes with every open and every cursor move; details compare it with what they saw.
    quint64 moveStamp() const { return m_moveStamp; }

    // The report tells each dataset, before it prepares, which of its fields the template names
    // (upper case). A dataset may then read only those; by default it reads all of them.
    virtual void setFieldsUsed(const QSet<QString> &fields) { Q_UNUSED(fields); }

protected:
    // The adapter's part. doOpen runs the query (master row available through master()) and
    // keeps its rows; it throws ReportError on failure.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual bool isActive() const = 0;
    virtual int countRows() const = 0;
    virtual QStringList readFieldNames() const = 0;
    virtual QVariant readValue(int row, int column) const = 0;

private:
    void takeOpenedState();

    QString m_userName;
    ReportDataset *m_master = nullptr;
    bool m_closeAfterwards = false;
    int m_row = -1;
    quint64 m_moveStamp = 0;
    quint64 m_seenMasterStamp = 0;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;            // by upper-case name
    mutable QHash<QString, int> m_spelledIndex;  // by the names asked for, as spelled
    bool m_adopted = false;
};

} // namespace wzx::reports
