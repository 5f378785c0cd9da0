// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/OrganisationTable.h"

#include <QString>

namespace velmora {

class Store;

/// The organisation's name and address: the name one line of 1 to 120 code
/// points after trimming, the address at most 300 with line breaks but no
/// other control character, kept as typed. Setting it goes into the trail.
/// Refusals are thrown as DomainError.
class OrganisationBook
{
public:
    explicit OrganisationBook(Store &store);

    OrganisationRow get();
    OrganisationRow set(const QString &by, const QString &name, const QString &address);

    /// The organisation as it is kept (name trimmed); throws DomainError.
    static OrganisationRow validated(const QString &name, const QString &address);

private:
    Store &m_store;
};

} // namespace velmora
