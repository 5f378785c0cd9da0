// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "OrganisationBook.h"

#include "ServiceErrors.h"
#include "protocol/Limits.h"
#include "protocol/Wire.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QDateTime>

#include <algorithm>

namespace velmora {

namespace {

// C0 and C1 controls and DEL; `lineFeed` lets U+000A through.
bool hasControl(const QString &text, bool lineFeed)
{
    // Tests UTF-16 units one by one; surrogates lie far above these ranges, so characters outside
    // the basic plane pass. Tab and carriage return are refused even with `lineFeed`, so an
    // address with "\r\n" line ends is rejected.
    return std::any_of(text.begin(), text.end(), [lineFeed](QChar c) {
        const char16_t u = c.unicode();
        if (lineFeed && u == u'\n') {
            return false;
        }
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
}

} // namespace

OrganisationBook::OrganisationBook(Store &store)
    : m_store(store)
{
}

OrganisationRow OrganisationBook::validated(const QString &name, const QString &address)
{
    // Trimming comes before the checks: a name of spaces only counts as empty, and a line break at
    // either end is dropped, while one inside is refused below.
    OrganisationRow row { name.trimmed(), address };
    if (row.name.isEmpty()) {
        throw DomainError(Failure::Invalid, texts::noOrganisationName);
    }
    if (Protocol::characterCount(row.name) > Protocol::maxOrganisationNameLength) {
        throw DomainError(Failure::Invalid, texts::organisationNameTooLong);
    }
    if (hasControl(row.name, false)) {
        throw DomainError(Failure::Invalid, texts::organisationNameControl);
    }
    // An empty address passes, since only its length and its characters are checked.
    if (Protocol::characterCount(row.address) > Protocol::maxOrganisationAddressLength) {
        throw DomainError(Failure::Invalid, texts::organisationAddressTooLong);
    }
    if (hasControl(row.address, true)) {
        throw DomainError(Failure::Invalid, texts::organisationAddressControl);
    }
    return row;
}

OrganisationRow OrganisationBook::get()
{
    return m_store.read([](QSqlDatabase &db) { return OrganisationTable::get(db); });
}

OrganisationRow OrganisationBook::set(const QString &by, const QString &name, const QString &address)
{
    // Checked before the write begins, so a refused name or address changes neither the table nor
    // the trail.
    const OrganisationRow row = validated(name, address);
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // The row and its trail event are written through the same database handle in one write; the
    // caller gets back the row with its trimmed name.
    return m_store.write([&](QSqlDatabase &db) {
        OrganisationTable::set(db, row);
        TrailTable::record(db, BookEvent { Protocol::Action::organisationSet, by }, now);
        return row;
    });
}

} // namespace velmora
