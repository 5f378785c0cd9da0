// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryTile.h"

#include "ControllerText.h"
#include "components/ControllerText.h"
#include "heads/ControllerText.h"

#include "cash_api/Records.h"
#include "format/Format.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the content of an entry's card from its record: the title, chip, amount, detail line and
// closed-day notes. The overload with a closed day calls the one with a head name, which does the
// main work, and then adds the closed state. A record that cannot be read still gives a tile,
// marked malformed and with the failure's text as its detail, so one bad entry does not stop the
// others from showing.
const QString separator = u" · "_s;

// A member that is a text and not empty; anything else counts as no text.
QString nonEmptyText(const Record &entry, const char *key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
        return {};
    }
    return QString::fromStdString(found->get_ref<const std::string &>());
}

bool present(const Record &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && !found->is_null();
}

} // namespace

EntryTile EntryTile::fromRecord(const Record &entry, const QString &headName, QDate closedThrough)
{
    EntryTile tile = fromRecord(entry, headName);
    // A malformed tile gets no closed notes, so its detail goes on showing the reading failure
    // alone.
    if (!closedThrough.isValid() || tile.malformed) {
        return tile;
    }
    try {
        // The closed day itself counts as closed: closed through 31 March, an entry of 31 March is
        // closed and one of 1 April is not.
        tile.closed = Records::day(entry) <= closedThrough;
    } catch (const RecordError &) {
        return tile;
    }
    if (tile.closed) {
        const QString day = Format::readableDay(Protocol::dayString(closedThrough));
        tile.closedNote = ControllerText::entryClosed.arg(day);
        tile.reviewClosedNote = ControllerText::reviewClosed.arg(day);
    }
    return tile;
}

EntryTile EntryTile::fromRecord(const Record &entry)
{
    return fromRecord(entry, QString());
}

EntryTile EntryTile::fromRecord(const Record &entry, const QString &headName)
{
    EntryTile tile;
    tile.title = Records::text(entry, Protocol::Key::title);
    // Comes before the status and the amount are read, as these need an object's members.
    if (!entry.is_object()) {
        tile.malformed = true;
        tile.detail = RecordError(Failure::Reason::MalformedRecord).text();
        return tile;
    }
    const Records::Status status = Records::status(entry);
    tile.rejected = status == Records::Status::Rejected;
    tile.pending = status == Records::Status::Pending;
    // The chip's text and colour are filled in for income too; this flag tells the card whether to
    // show them.
    tile.chipShown = Records::isExpense(entry);
    if (tile.rejected) {
        tile.chipText = ControllerText::rejectedChip;
        tile.chipColor = QColor::fromRgba(0xFFFFDDDD);
    } else if (tile.pending) {
        tile.chipText = ControllerText::pendingChip;
        tile.chipColor = QColor::fromRgba(0xFFFFEDC6);
    } else {
        tile.chipText = ControllerText::approvedChip;
        tile.chipColor = QColor::fromRgba(0xFFDEF1DF);
    }

    try {
        tile.amountText = Format::money(Records::amount(entry));
        // A day that is not a day text (also one of another JSON type) fails here.
        QString detail = Format::readableDay(Records::text(entry, Protocol::Key::day));
        // Day and author are in each readable detail line; the later parts are added only when
        // present. An entry with notes but no reviewer, reason or head gives three parts and two
        // separators.
        detail += separator + Records::text(entry, Protocol::Key::author);
        const QString notes = nonEmptyText(entry, Protocol::Key::notes);
        if (!notes.isEmpty()) {
            detail += separator + notes;
        }
        if (present(entry, Protocol::Key::reviewer)) {
            // Any status other than rejected gets the approval wording here.
            detail += separator + (tile.rejected ? ControllerText::rejectedBy : ControllerText::approvedBy) + QLatin1Char(' ')
                + Records::text(entry, Protocol::Key::reviewer);
        }
        const QString reason = nonEmptyText(entry, Protocol::Key::rejectionReason);
        if (!reason.isEmpty()) {
            detail += separator + ControllerText::reason.arg(reason);
        }
        if (!headName.isEmpty()) {
            detail += separator + ControllerText::headOnCard.arg(headName);
        }
        // Set only once the whole line is built, so a failure midway leaves no partial detail.
        tile.detail = detail;
    } catch (const RecordError &error) {
        tile.malformed = true;
        // The amount may have been read before the day failed, so it is cleared. The title and
        // chip, set earlier, stay.
        tile.amountText.clear();
        tile.detail = error.text();
    }
    return tile;
}
