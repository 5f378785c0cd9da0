// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

namespace velmora {

/// The organisation the book is kept for, as printed at the head of its papers.
struct OrganisationRow
{
    QString name, address; // both empty while never set
};

/// The one row of table organisation.
class OrganisationTable
{
public:
    /// The organisation, or an empty one when it was never set.
    static OrganisationRow get(QSqlDatabase &db);
    /// Sets the one row, inside the caller's write transaction.
    static void set(QSqlDatabase &db, const OrganisationRow &row);
};

} // namespace velmora
