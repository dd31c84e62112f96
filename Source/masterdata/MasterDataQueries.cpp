// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/MasterDataQueries.h"

#include "data/MainDataModule.h"
#include "data/dataset/TDataSource.h"
#include "masterdata/MasterDataSql.h"

#include <QPointer>
#include <memory>
#include <stdexcept>

namespace wzx {

namespace {
// The lazily created shared queries and their data sources, with the data module they were made
// for; being QPointers, the members read null once their objects are destroyed, for example
// together with their module.
struct Queries
{
    QPointer<TMainDataModule> owner;
    QPointer<TQuery> error;
    QPointer<TDataSource> errorDs;
    QPointer<TQuery> einstellungen;
    QPointer<TDataSource> einstellungenDs;
};

// Function-local static, built on the first call and shared by every accessor below.
Queries &queries()
{
    static Queries q;
    return q;
}

// The queries live as children of the live data module; a new data module gets new ones.
Queries &current()
{
    Queries &q = queries();
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        throw std::runtime_error("Das Datenmodul ist nicht geöffnet.");
    // A different live module, or a destroyed owner (null QPointer), clears every member, so the
    // accessors build new queries on the new module; the old objects stay children of their own
    // module.
    if (q.owner != dm) {
        q = Queries{};
        q.owner = dm;
    }
    return q;
}

void makeErrorQuery(Queries &q)
{
    // Parented to the data module, so the query lives as long as the module and not as long as a
    // window.
    auto *query = new TQuery(q.owner->database(), q.owner);
    query->setObjectName(QStringLiteral("ERROR_Query"));
    query->setSql({MasterDataSql::error()});
    query->defineField(QStringLiteral("E_ID")).setVisible(false);
    query->defineField(QStringLiteral("E_ID")).setReadOnly(true);
    query->defineField(QStringLiteral("E_INTERN")).setDisplayLabel(QStringLiteral("Intern"));
    // The internal name identifies the error number's template; only the text is edited.
    query->defineField(QStringLiteral("E_INTERN")).setReadOnly(true);
    query->defineField(QStringLiteral("E_ERRORSTR")).setDisplayLabel(QStringLiteral("Fehler"));
    // The number of templates stays as delivered: an insert is stopped as soon as it begins.
    QObject::connect(query, &TQuery::beforeInsert, query, [](TQuery *qu) { qu->abortOperation(); });
    // An edited template takes effect for the next validation.
    QObject::connect(query, &TQuery::afterPost, query, [](TQuery *) {
        // The module is looked up at post time rather than captured, so a post after the module is
        // gone does nothing.
        if (TMainDataModule *dm = MainDataModule())
            dm->reloadErrorTexts();
    });
    query->open();
    q.error = query;
    q.errorDs = new TDataSource(query, q.owner);
    q.errorDs->setObjectName(QStringLiteral("ERROR_DS"));
}

void makeEinstellungenQuery(Queries &q)
{
    auto *query = new TQuery(q.owner->database(), q.owner);
    query->setObjectName(QStringLiteral("EINSTELLUNGEN_Query"));
    query->setSql({MasterDataSql::einstellungen()});
    query->defineField(QStringLiteral("ES_ID")).setVisible(false);
    query->open();
    q.einstellungen = query;
    q.einstellungenDs = new TDataSource(query, q.owner);
    q.einstellungenDs->setObjectName(QStringLiteral("EINSTELLUNGEN_DS"));
}
} // namespace

// The query has no parent: the unique_ptr deletes it if open() throws, and on success the caller
// owns it.
TQuery *openMasterDataQuery(const QString &name, const QString &sql)
{
    TMainDataModule *dm = MainDataModule();
    if (!dm)
        throw std::runtime_error("Das Datenmodul ist nicht geöffnet.");
    auto query = std::make_unique<TQuery>(dm->database());
    query->setObjectName(name);
    query->setSql({sql});
    query->open();
    return query.release();
}

TQuery &ERROR_Query()
{
    Queries &q = current();
    // Built on first use; a query that exists but was closed is opened again, so callers always
    // get an active query.
    if (!q.error)
        makeErrorQuery(q);
    else if (!q.error->isActive())
        q.error->open();
    return *q.error;
}

TDataSource &ERROR_DS()
{
    // Called only to make sure the query and its data source exist; current() then returns the
    // same Queries because the module has not changed.
    ERROR_Query();
    return *current().errorDs;
}

TQuery &EINSTELLUNGEN_Query()
{
    Queries &q = current();
    if (!q.einstellungen)
        makeEinstellungenQuery(q);
    else if (!q.einstellungen->isActive())
        q.einstellungen->open();
    return *q.einstellungen;
}

TDataSource &EINSTELLUNGEN_DS()
{
    EINSTELLUNGEN_Query();
    return *current().einstellungenDs;
}

} // namespace wzx
