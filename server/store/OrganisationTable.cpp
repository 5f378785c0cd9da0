// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "OrganisationTable.h"

#include "Statements.h"

using namespace Qt::StringLiterals;

namespace velmora {

// Keeps the organisation in a single row whose id both statements fix at 1, so a second set runs
// into the conflict on id and overwrites name and address instead of adding a row.
OrganisationRow OrganisationTable::get(QSqlDatabase &db)
{
    Rows rows = prepared(db, u"SELECT name, address FROM organisation WHERE id = 1"_s, {});
    if (!rows.next()) {
        return {};
    }
    return OrganisationRow { rows.value(0).toString(), rows.value(1).toString() };
}

void OrganisationTable::set(QSqlDatabase &db, const OrganisationRow &row)
{
    // A null name or address is stored as empty text, because bindAll replaces a null QString.
    prepared(db,
        u"INSERT INTO organisation (id, name, address) VALUES (1, ?, ?) "
        u"ON CONFLICT (id) DO UPDATE SET name = excluded.name, address = excluded.address"_s,
        { row.name, row.address });
}

} // namespace velmora
