// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BookFile.h"

#include "ServiceErrors.h"
#include "auth/AccountRules.h"
#include "auth/Secrets.h"
#include "book/EntryBook.h"
#include "book/EntryRules.h"
#include "book/HeadBook.h"
#include "book/OrganisationBook.h"
#include "protocol/Amount.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"
#include "store/Migrations.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

// Decides whether an SQLite file is a book of this service and reads its rows out, refusing at the
// first thing that does not fit. checkBookFile() comes first: it compares the file's schema with
// one built in memory and returns the version that readBook() needs. readBook() then walks
// bookTables() in order, turns each row into typed values with valuesOf(), passes them to one
// BookRules object and, when given a sink, hands them on. BookRules remembers heads, entries,
// history states and trail events as it goes, because later tables are checked against earlier
// ones. The order of tables and of columns in bookTables() is therefore part of the rules: the
// checks address columns by position.
constexpr bool integer = true;
constexpr bool text = false;
// These two fill the third place of a column in bookTables(), as integer and text fill the second,
// so that the lists there read as words. valuesOf() acts on both.
constexpr bool nullable = true;
constexpr bool required = false;

// `name` as the operator reads it in a refusal: quoted, with anything but
// printable characters written as \xNN, so a name cannot forge a log line.
QString shown(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        // A line feed (0x0a) comes out as \x0a and a delete (0x7f) as \x7f; 0x80 to 0x9f are the
        // C1 control characters. Letters of other scripts pass unchanged.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) {
            out += u"\\x%1"_s.arg(uint(c.unicode()), 2, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    return u'"' + out + u'"';
}

// The schema objects of `file`: type, name, table and the statement that made
// each. SQLite writes a name in double quotes where ALTER TABLE … RENAME
// rewrote it (a table renamed and back); the service's own statements quote
// nothing, and quoting a lower-case name changes nothing it means there.
std::set<QStringList> schemaOf(const SqliteFile &file, const QString &what)
{
    // Matches lower-case names only: CREATE TABLE "entries" becomes CREATE TABLE entries, while a
    // quoted name with a capital or a space keeps its quotes. The file's schema and the one from
    // madeSchema() both pass through here, so both sides are put in the same form before they are
    // compared.
    static const QRegularExpression quotedName(u"\"([a-z_][a-z0-9_]*)\""_s);
    // A set, so the order in which the objects were created does not count. An object matches only
    // when its type, name, table and statement are all equal.
    std::set<QStringList> objects;
    for (QStringList &row : file.rows(u"SELECT type, name, tbl_name, sql FROM sqlite_master"_s, what)) {
        row[3].replace(quotedName, u"\\1"_s);
        objects.insert(std::move(row));
    }
    return objects;
}

// The schema this service's own steps make for `version`, made in memory.
std::set<QStringList> madeSchema(int version)
{
    // Nothing reaches the disk, and the database is gone when the function returns; only the texts
    // read by schemaOf() are kept.
    SqliteFile reference(u":memory:"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QString what = u"cannot make the schema to compare with"_s;
    // This text must stay the same, letter for letter, as versionTable in checkBookFile(): a file
    // has to match both, so a change to one alone would make every book be refused.
    reference.run(u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s, what);
    // Steps count from 0, so version 3 is made by steps 0, 1 and 2. checkBookFile() calls
    // refuseNewer() before it comes here with a version read from the file.
    for (int step = 0; step < version; ++step) {
        for (const QString &statement : migrations::step(step, true)) {
            reference.run(statement, what);
        }
    }
    return schemaOf(reference, what);
}

QString objectText(const QStringList &object)
{
    // Gives, for an index, the text: the index "a" on "b". A table carries its own name as its
    // table name, so the part with "on" is left out for it. Both names go through shown(), since
    // they come from the file.
    QString text = u"the %1 %2"_s.arg(object.value(0), shown(object.value(1)));
    if (object.value(2) != object.value(1)) {
        text += u" on "_s + shown(object.value(2));
    }
    return text;
}

// One fixed select over a table of the file, its values read by storage class.
class FileRows
{
public:
    // The file is kept by reference and must outlive this object, whose statement belongs to that
    // connection.
    FileRows(const SqliteFile &file, const QString &statement, const QString &what)
        : m_file(file)
        , m_what(what)
    {
        // When preparing fails SQLite sets the statement to null, so nothing is left to finalize
        // although the destructor does not run for a constructor that throws.
        if (sqlite3_prepare_v2(file.handle(), statement.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            refuse(what + u": "_s + file.error());
        }
    }
    ~FileRows() { sqlite3_finalize(m_stmt); }
    FileRows(const FileRows &) = delete;
    FileRows &operator=(const FileRows &) = delete;

    // Steps to the next row; true while there is one. An error in the middle is a refusal and not
    // an end: taken as an end, a damaged table would look like a shorter one and its row count
    // would be believed.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            refuse(m_what + u": "_s + m_file.error());
        }
        return false;
    }
    // The storage class of this one value, which in SQLite may differ from the type the column was
    // declared with. Ask for it before reading the value: integer() and bytes() convert silently
    // when the class is another, so a text "abc" would read as 0.
    int type(int column) const { return sqlite3_column_type(m_stmt, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    // The view points into SQLite's own memory and holds only until the next step or the end of
    // the statement, so decode it before calling next(). The length is SQLite's and not that of a
    // C string, which lets a U+0000 inside a text reach the rules that refuse it.
    QByteArrayView bytes(int column) const
    {
        // The order matters: the text is asked for first, then its byte count. Values in braces
        // are evaluated from left to right, which an ordinary call would not promise.
        return { reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
            qsizetype(sqlite3_column_bytes(m_stmt, column)) };
    }

private:
    const SqliteFile &m_file;
    QString m_what;
    sqlite3_stmt *m_stmt = nullptr;
};

// The text `utf8` encodes, or nothing when it is not strict UTF-8 (an
// overlong form, a surrogate, a cut sequence). A leading U+FEFF is kept.
std::optional<QString> strictText(QByteArrayView utf8)
{
    // Stateless makes a sequence cut off at the end an error; a decoder with state would hold it
    // back and wait for more bytes. ConvertInitialBom is what keeps a leading U+FEFF in the text.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The named type QString is needed here: decode() gives an object that does its work only when
    // it is turned into a string. With auto, hasError() below would be asked before anything had
    // been decoded.
    QString decoded = decoder.decode(utf8);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

// The whole row of `table` as values, each of the column's kind; refuses a
// value the service never writes there (a text where it keeps an integer, a
// fraction, a blob, a NULL where it never leaves one, invalid UTF-8).
RowValues valuesOf(
    const FileRows &rows, const BookTable &table, const QString &name, const std::function<QString()> &row)
{
    // One value per column of the table, in its order and with NULLs included, so that position i
    // here is column i for BookRules and for a sink.
    RowValues values;
    values.reserve(table.columns.size());
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const BookColumn &column = table.columns[std::size_t(i)];
        const int type = rows.type(i);
        // The row's description comes as a function and is called only here, so a row that passes
        // costs no text building. refuse() does not return, so the code after a call to wrong()
        // may rely on the rule having held.
        const auto wrong = [&](const QString &rule) {
            refuse(u"%1: table %2, %3: %4 %5; nothing was restored"_s.arg(
                name, QLatin1StringView(table.name), row(), QLatin1StringView(column.name), rule));
        };
        if (type == SQLITE_NULL) {
            if (!column.nullable) {
                wrong(u"is missing (NULL)"_s);
            }
            // A null value that still carries its type. isNull() is what tells it from 0 or an
            // empty text, and whoever takes the value must ask that first.
            values.emplace_back(column.integer ? QMetaType::fromType<qint64>() : QMetaType::fromType<QString>());
        } else if (column.integer) {
            // A fraction such as 1.5 has the class REAL and a digit string the class TEXT; both
            // stop here and are not rounded or parsed.
            if (type != SQLITE_INTEGER) {
                wrong(u"is not an integer"_s);
            }
            values.emplace_back(qint64(rows.integer(i)));
        } else {
            if (type != SQLITE_TEXT) {
                wrong(u"is not a text"_s);
            }
            std::optional<QString> value = strictText(rows.bytes(i));
            if (!value) {
                wrong(u"is not valid UTF-8"_s);
            }
            values.emplace_back(std::move(*value));
        }
    }
    return values;
}

// The English name of a rule the entry rules refuse with, for the operator.
QString ruleOf(const DomainError &refusal)
{
    // Pairs the text a DomainError carries with the words printed for the operator. The entry,
    // head and organisation rules all land here, and a new text in those rules needs a row of its
    // own to be shown in these words.
    static const std::pair<const char *, const char *> names[] = {
        { texts::badDay, "the day is not a real date" },
        { texts::dayTooEarly, "the day is before 2000-01-01" },
        { texts::futureDay, "the day is after today in Bangladesh" },
        { texts::badKind, "the kind is neither income nor expense" },
        { texts::noTitle, "the title is empty" },
        { texts::titleTooLong, "the title is longer than 120 characters" },
        { texts::titleControl, "the title holds a control character" },
        { texts::notesTooLong, "the notes are longer than 500 characters" },
        { texts::reasonTooLong, "the rejection reason is longer than 500 characters" },
        { texts::unreadableRequest, "a text holds U+0000" },
        { texts::badAmount, "the amount is not a whole number of paisa from 1 to 999999999999" },
        { texts::noHeadName, "the head's name is empty" },
        { texts::headNameTooLong, "the head's name is longer than 60 characters" },
        { texts::headNameControl, "the head's name holds a control character" },
        { texts::badHeadKind, "the head's kind is none of income, expense, both" },
        { texts::badHeadOrder, "the head's order is out of range" },
        { texts::noOrganisationName, "the organisation's name is empty" },
        { texts::organisationNameTooLong, "the organisation's name is longer than 120 characters" },
        { texts::organisationNameControl, "the organisation's name holds a control character" },
        { texts::organisationAddressTooLong, "the organisation's address is longer than 300 characters" },
        { texts::organisationAddressControl, "the organisation's address holds a control character but line feed" },
    };
    for (const auto &[text, name] : names) {
        // Compares the characters and not the pointers, as what() returns the exception's own copy
        // of the text.
        if (qstrcmp(refusal.what(), text) == 0) {
            return QString::fromLatin1(name);
        }
    }
    // A text without a row in the table is shown as the rule itself words it, so no refusal loses
    // its reason.
    return QString::fromUtf8(refusal.what());
}

// One state of an entry: as the entries table holds it, or as its history kept it.
struct EntryState
{
    // An entries row fills the version, the fields, the review and the head, and leaves action, by
    // and at unset. Those three are filled from entry_history only, so neither comparison below
    // looks at them.
    std::int64_t version = 0;
    QString action, day, kind, title, notes;
    std::int64_t amount = 0;
    QString status;
    // Absent and empty are different: NULL means that nobody has decided on the entry, while an
    // empty name counts as a reviewer and then has to pass isValidUserName().
    std::optional<QString> reviewer;
    QString reason, by;
    std::int64_t at = 0;
    std::optional<std::int64_t> head;

    // Compares what a person typed into the entry, its head included. Approving, rejecting or
    // deleting must leave all of this as it was; only an edit may change it.
    bool sameFields(const EntryState &other) const
    {
        return day == other.day && kind == other.kind && title == other.title && notes == other.notes
            && amount == other.amount && head == other.head;
    }
    // Compares the outcome of the approval: status, reviewer and reason. A deletion must keep it,
    // and the last history state must agree on it with the entries row.
    bool sameReview(const EntryState &other) const
    {
        return status == other.status && reviewer == other.reviewer && reason == other.reason;
    }
};

// Checks the rows of a backup by the rules the service writes by, table by
// table in the order bookTables() gives; the first row that breaks one is
// refused, naming its table, its key and the rule.
class BookRules
{
public:
    BookRules(const QString &name, std::int64_t generation)
        : m_name(name)
        , m_generation(generation)
    {
    }

    void check(const BookTable &table, const RowValues &row)
    {
        // Only borrowed: the pointer is good while check() runs, because readBook() builds new
        // values for each row. finish() therefore works from the collected maps and uses none of
        // the column readers.
        m_row = &row;
        if (qstrcmp(table.name, "accounts") == 0) {
            account();
        } else if (qstrcmp(table.name, "heads") == 0) {
            headRow();
        } else if (qstrcmp(table.name, "budgets") == 0) {
            budget();
        } else if (qstrcmp(table.name, "entries") == 0) {
            entry();
        } else if (qstrcmp(table.name, "entry_history") == 0) {
            history();
        } else if (qstrcmp(table.name, "trail") == 0) {
            event();
        } else if (qstrcmp(table.name, "closes") == 0) {
            close();
        } else if (qstrcmp(table.name, "organisation") == 0) {
            organisation();
        }
    }

    // After the last row of `table`.
    void finish(const BookTable &table)
    {
        if (qstrcmp(table.name, "entry_history") == 0) {
            // A new entry id closes the history of the entry before it, but after the last row no
            // new id comes, so the last entry is closed here. This must precede the loop, or that
            // entry would be reported as one without history.
            endEntryHistory();
            for (const auto &[id, entry] : m_entries) {
                if (!entry.hasHistory) {
                    broken("entries", u"row id %1"_s.arg(id), u"the entry has no history"_s);
                }
            }
        } else if (qstrcmp(table.name, "trail") == 0) {
            // The other half of event(), which accepts a trail row only for a known state: here
            // every known state must have been claimed by a row. Books of schema 1 have no trail
            // table, so this step is not reached for them.
            for (const auto &[key, state] : m_states) {
                if (!state.inTrail) {
                    broken("entry_history", u"row entry_id %1, version %2"_s.arg(key.first).arg(key.second),
                        u"the state has no event in the trail"_s);
                }
            }
        }
        // Every close event of the trail has its row (a book without the closes table has no close events).
        if (qstrcmp(table.name, "closes") == 0 || (qstrcmp(table.name, "trail") == 0 && !m_hasCloses)) {
            // Only close() marks an event as kept. In a book without the closes table nothing can,
            // so a single close or re-open in its trail is refused here.
            for (const auto &[seq, event] : m_closeEvents) {
                if (!event.kept) {
                    broken("trail", u"row seq %1"_s.arg(seq), u"the close or re-open has no row in closes"_s);
                }
            }
        }
    }

    /// Whether the book's schema has the closes table (read after the trail).
    void expectCloses(bool has) { m_hasCloses = has; }

private:
    // What an entries row claims, held until its history has been read. endEntryHistory() compares
    // the two and sets hasHistory; an entry it never reaches is refused in finish().
    struct EntryFacts
    {
        EntryState state;
        QString author, updatedBy;
        std::int64_t createdAt = 0, updatedAt = 0;
        bool deleted = false;
        bool hasHistory = false;
    };
    // A close or re-open seen in the trail, waiting for its row in closes. close() sets kept, so
    // that two rows cannot share one event.
    struct CloseEvent
    {
        std::int64_t at = 0;
        QString actor, action;
        bool kept = false;
    };
    // What the trail has to repeat about a history state: when, by whom and which action. inTrail
    // marks the state as claimed, so that a second event for it is refused.
    struct KeptState
    {
        std::int64_t at = 0;
        QString by, action;
        bool inTrail = false;
    };

    // Must not return: many checks go on to use an iterator or an optional that the refused case
    // would leave empty, as event() does with the state it looked up.
    [[noreturn]] void broken(const char *table, const QString &row, const QString &rule) const
    {
        refuse(u"%1: table %2, %3: %4; nothing was restored"_s.arg(m_name, QLatin1StringView(table), row, rule));
    }

    // The column readers take positions in the table's list in bookTables(). Moving a column there
    // without changing the numbers here would make a check read its neighbour. number() gives 0
    // for NULL, so ask isNull() first, or use optionalNumber(), where the column is nullable.
    std::int64_t number(int i) const { return (*m_row)[std::size_t(i)].toLongLong(); }
    bool isNull(int i) const { return (*m_row)[std::size_t(i)].isNull(); }
    QString text(int i) const { return (*m_row)[std::size_t(i)].toString(); }
    std::optional<QString> optionalText(int i) const
    {
        return isNull(i) ? std::nullopt : std::optional<QString>(text(i));
    }
    std::optional<std::int64_t> optionalNumber(int i) const
    {
        return isNull(i) ? std::nullopt : std::optional<std::int64_t>(number(i));
    }

    // Why head `head` cannot be on an entry of `kind` (nothing: it can, or
    // the entry is under none); `live` entries must also fit the head's kind.
    std::optional<QString> headRule(const std::optional<std::int64_t> &head, const QString &kind, bool live) const
    {
        // Also the case for a book from before schema 4, whose head_id readBook() selects as NULL.
        if (!head) {
            return std::nullopt;
        }
        // Works only because the heads are read before the entries and the history; in another
        // order every head would look unknown.
        const auto found = m_heads.find(*head);
        if (found == m_heads.end()) {
            return u"the head %1 is not in the book"_s.arg(*head);
        }
        const auto headKind = Protocol::fromWire<Protocol::HeadKind>(found->second.toStdString());
        const auto entryKind = Protocol::fromWire<Protocol::Kind>(kind.toStdString());
        // The map keeps one kind per head, the one it has now. A deleted entry or an older state
        // was made under whatever kind the head had then, so for those only the head's existence
        // is asked.
        if (live && (!headKind || !entryKind || !Protocol::headTakes(*headKind, *entryKind))) {
            return u"the entry's kind does not fit its head's"_s;
        }
        return std::nullopt;
    }

    // A head's name as the service keeps it, or why it is not one.
    static std::optional<QString> nameRule(const QString &name)
    {
        try {
            // The kind "both" and the order 0 are fillers, so that a refusal speaks about the
            // name. Trail events go through here as well, and they have a head's name but no kind
            // or order. A name such as " Rent" is not refused by the rule but comes back trimmed,
            // which the comparison below notices.
            const HeadRow valid = HeadBook::validated(HeadFields { name, u"both"_s, 0 });
            if (valid.name != name) {
                return u"the head's name has white space at an end"_s;
            }
        } catch (const DomainError &refusal) {
            return ruleOf(refusal);
        }
        return std::nullopt;
    }

    // The one row, with the name and address the service would keep.
    void organisation()
    {
        const auto wrong = [&](const QString &rule) { broken("organisation", u"row id %1"_s.arg(number(0)), rule); };
        if (number(0) != 1) {
            wrong(u"the id is not 1"_s);
        }
        // A refusal made by wrong() inside this block is an OpsError and not a DomainError, so the
        // catch below does not take it and translate it again.
        try {
            if (OrganisationBook::validated(text(1), text(2)).name != text(1)) {
                wrong(u"the organisation's name has white space at an end"_s);
            }
        } catch (const DomainError &refusal) {
            wrong(ruleOf(refusal));
        }
    }

    void headRow()
    {
        const std::int64_t id = number(0);
        const QString row = u"row id %1"_s.arg(id);
        const auto wrong = [&](const QString &rule) { broken("heads", row, rule); };
        const QString name = text(1);
        const QString kind = text(3);
        if (id < 1) {
            wrong(u"the id is not positive"_s);
        }
        if (const auto rule = nameRule(name)) {
            wrong(*rule);
        }
        try {
            // The second pass checks the real kind and order. The name has passed nameRule()
            // already, so what is refused here concerns the other two.
            HeadBook::validated(HeadFields { name, kind, number(4) });
        } catch (const DomainError &refusal) {
            wrong(ruleOf(refusal));
        }
        // The key is derived again from the name and not taken from the file. Uniqueness is judged
        // on it next, so a wrong key could hide two heads of the same name.
        if (text(2) != Protocol::headNameKey(name)) {
            wrong(u"name_key is not the key of the name"_s);
        }
        if (!m_headKeys.insert(text(2)).second) {
            wrong(u"another head has the same name"_s);
        }
        if ((number(5) != 0 && number(5) != 1) || number(6) < 0) {
            wrong(u"active is neither 0 nor 1, or created_at is before 1970"_s);
        }
        // Last, so that the map holds only heads that passed every check above. Budgets, entries
        // and history states look their head up here.
        m_heads.emplace(id, kind);
    }

    void budget()
    {
        const QString row = u"row head_id %1, fiscal_year %2"_s.arg(number(0)).arg(number(1));
        const auto wrong = [&](const QString &rule) { broken("budgets", row, rule); };
        if (!m_heads.count(number(0))) {
            wrong(u"the head is not in the book"_s);
        }
        if (!HeadBook::isFiscalYear(number(1))) {
            wrong(u"the fiscal year is out of range"_s);
        }
        // A budget row starts at 1 paisa, while the trail's event for setting a budget may carry
        // 0; headEvent() has the wider range.
        if (number(2) < 1 || number(2) > 999999999999) {
            wrong(u"the amount is not a whole number of paisa from 1 to 999999999999"_s);
        }
    }

    // Why `state` is no state the entry rules could have made, or nothing.
    static std::optional<QString> stateRule(const EntryState &state)
    {
        NewEntryRow valid;
        try {
            // Puts the stored state through the same validation as a typed entry. The amount is
            // written out as edit text and parsed back, so the whole path from text to number is
            // checked, and the result must equal the stored number.
            valid = EntryBook::validated(EntryFields {
                state.day, state.kind, state.title, state.notes, Protocol::amountEditText(state.amount) });
        } catch (const DomainError &refusal) {
            return ruleOf(refusal);
        }
        // Validation trims and does not refuse, so a stored title that differs from the validated
        // one is one the service would not have kept that way.
        if (valid.title != state.title || valid.notes != state.notes) {
            return u"the title or the notes have white space at an end"_s;
        }
        if (valid.amount != state.amount) {
            return u"the amount is not a whole number of paisa from 1 to 999999999999"_s;
        }
        const auto status = Protocol::fromWire<Protocol::Status>(state.status.toStdString());
        if (!status) {
            return u"the status is none of pending, approved, rejected"_s;
        }
        const bool income = state.kind == Protocol::wireString(Protocol::Kind::Income);
        // Only an expense can count as reviewed. A pending expense has no reviewer, an approved or
        // rejected one must have one, and income is approved from the start and has none.
        const bool reviewed = !income && *status != Protocol::Status::Pending;
        if (income && *status != Protocol::Status::Approved) {
            return u"income is %1, not approved"_s.arg(state.status);
        }
        // The first half compares two yes-or-no answers and fails both ways: an approved expense
        // without a reviewer, and income or a pending expense with one. The second half asks that
        // a reviewer who is named has a possible user name.
        if (reviewed != state.reviewer.has_value() || (state.reviewer && !isValidUserName(*state.reviewer))) {
            return reviewed ? u"a reviewed expense names no reviewer"_s
                            : u"the entry names a reviewer but awaits none"_s;
        }
        // The reason is tied to the status in one direction only: outside "rejected" it must be
        // empty, but a rejected entry may have an empty one.
        if (*status != Protocol::Status::Rejected && !state.reason.isEmpty()) {
            return u"the entry has a rejection reason but is not rejected"_s;
        }
        try {
            EntryBook::checkReason(state.reason);
        } catch (const DomainError &refusal) {
            return ruleOf(refusal);
        }
        return std::nullopt;
    }

    void account()
    {
        const QString row = u"row id %1"_s.arg(number(0));
        const auto wrong = [&](const QString &rule) { broken("accounts", row, rule); };
        const QString userName = text(1);
        if (number(0) < 1) {
            wrong(u"the id is not positive"_s);
        }
        if (!isValidUserName(userName)) {
            wrong(u"the user name is not 1-64 English letters, digits, '.', '_' or '-'"_s);
        }
        if (text(2) != userNameKey(userName)) {
            wrong(u"username_key is not the user name in lower case"_s);
        }
        if (!isValidRole(text(3))) {
            wrong(u"the role is neither accountant nor admin"_s);
        }
        if ((number(4) != 0 && number(4) != 1) || (number(5) != 0 && number(5) != 1)) {
            wrong(u"active or must_change is neither 0 nor 1"_s);
        }
        // An administrator must be active: role admin with active 0 is refused, while an
        // accountant may be switched off.
        if (text(3) == Protocol::wireString(Protocol::Role::Admin) && number(4) != 1) {
            wrong(u"an administrator is switched off"_s);
        }
        if (!secrets::isPasswordHash(text(6).toStdString())) {
            wrong(u"the password hash is not an argon2id hash"_s);
        }
        if (number(7) < 0) {
            wrong(u"created_at is before 1970"_s);
        }
    }

    void entry()
    {
        const std::int64_t id = number(0);
        const QString row = u"row id %1"_s.arg(id);
        const auto wrong = [&](const QString &rule) { broken("entries", row, rule); };
        EntryFacts facts;
        // A reference into facts, so that filling the state fills what is stored at the end.
        // Nothing may use it after the move in the last line.
        EntryState &state = facts.state;
        state.version = number(1);
        state.day = text(2);
        state.kind = text(3);
        state.title = text(4);
        state.notes = text(5);
        state.amount = number(6);
        state.status = text(7);
        facts.author = text(8);
        state.reviewer = optionalText(9);
        state.reason = text(10);
        facts.createdAt = number(12);
        facts.updatedAt = number(13);
        facts.updatedBy = text(14);
        facts.deleted = !isNull(15);
        state.head = optionalNumber(18);
        // A deleted entry is not live: its head must still exist, but the kinds need not fit any
        // more.
        if (const auto rule = headRule(state.head, state.kind, !facts.deleted)) {
            wrong(*rule);
        }
        if (id < 1 || state.version < 1) {
            wrong(u"the id or the version is not positive"_s);
        }
        if (const auto rule = stateRule(state)) {
            wrong(*rule);
        }
        if (!isValidUserName(facts.author) || !isValidUserName(facts.updatedBy)) {
            wrong(u"author or updated_by is no user name"_s);
        }
        // The request id may be NULL, but an empty one is refused. The limit of 100 counts UTF-16
        // units, so a character outside the basic plane takes two of them.
        if (const auto request = optionalText(11);
            request && (request->isEmpty() || request->size() > 100 || request->contains(QChar(u'\0')))) {
            wrong(u"the request id is empty, longer than 100 characters or holds U+0000"_s);
        }
        if (facts.createdAt < 0 || facts.updatedAt < facts.createdAt) {
            wrong(u"created_at or updated_at is out of order"_s);
        }
        // Both deletion columns are set or neither is. Deletion is the last change an entry can
        // have, so its time and its user must be those of updated_at and updated_by.
        if (isNull(15) != isNull(16)
            || (facts.deleted && (number(15) != facts.updatedAt || text(16) != facts.updatedBy))) {
            wrong(u"deleted_at and deleted_by are not those of its last change"_s);
        }
        // With a change marker of 42, an entry may carry 0 to 42; 43 would be a change the book
        // has not counted yet.
        if (number(17) < 0 || number(17) > m_generation) {
            wrong(u"its generation is past the book's change marker"_s);
        }
        m_entries.emplace(id, std::move(facts));
    }

    void history()
    {
        const std::int64_t id = number(0);
        // The rows come sorted by entry and version, so this method sees one entry's states
        // together and in order. It needs to keep only the state before this one and the first
        // one, not the whole history.
        EntryState state;
        state.version = number(1);
        state.action = text(2);
        state.day = text(3);
        state.kind = text(4);
        state.title = text(5);
        state.notes = text(6);
        state.amount = number(7);
        state.status = text(8);
        state.reviewer = optionalText(9);
        state.reason = text(10);
        state.by = text(11);
        state.at = number(12);
        state.head = optionalNumber(13);
        const QString row = u"row entry_id %1, version %2"_s.arg(id).arg(state.version);
        const auto wrong = [&](const QString &rule) { broken("entry_history", row, rule); };
        // The history of an entry removed by hand may name a head removed with it.
        if (const auto rule = m_entries.count(id) ? headRule(state.head, state.kind, false) : std::nullopt) {
            wrong(*rule);
        }
        // The first row of another entry: the finished history is compared with its entries row
        // before anything of the new one is stored. m_historyOf starts at 0, which is no valid id,
        // so a row with id 0 passes over this block and is refused just below.
        if (id != m_historyOf) {
            endEntryHistory();
            m_historyOf = id;
            m_previous.reset();
        }
        if (id < 1) {
            wrong(u"the entry id is not positive"_s);
        }
        // The first state must be version 1 and each later one the next number. So 1, 2, 4 is
        // refused at 4, and a second 2 at the second 2.
        if (state.version != (m_previous ? m_previous->version + 1 : 1)) {
            wrong(u"the versions of the entry do not run 1, 2, 3 …"_s);
        }
        if (const auto rule = stateRule(state)) {
            wrong(*rule);
        }
        if (!isValidUserName(state.by) || state.at < 0) {
            wrong(u"changed_by is no user name, or changed_at is before 1970"_s);
        }
        namespace Action = Protocol::Action;
        const bool expense = state.kind == Protocol::wireString(Protocol::Kind::Expense);
        // Means something only for approve and reject; any other action also gives "rejected"
        // here, and only the branch for those two reads it.
        const QString reviewedStatus = state.action == QLatin1StringView(Action::approve)
            ? Protocol::wireString(Protocol::Status::Approved)
            : Protocol::wireString(Protocol::Status::Rejected);
        // Each state is judged as a step from the one before. An expense may be created (pending),
        // rejected, approved and then deleted with the status approved. A second approval after
        // the first is refused, because an approved expense awaits nothing until an edit makes it
        // pending again.
        if (!m_previous) {
            if (state.action != QLatin1StringView(Action::create)) {
                wrong(u"the first state is not a create"_s);
            }
        } else if (m_previous->action == QLatin1StringView(Action::remove)) {
            wrong(u"a state follows the deletion"_s);
        } else if (state.kind != m_previous->kind) {
            wrong(u"the kind changed"_s);
        } else if (state.action == QLatin1StringView(Action::edit)) {
            // An edit sets the status as a new entry's (validated by stateRule's reviewer rule).
            if (expense && state.status != Protocol::wireString(Protocol::Status::Pending)) {
                wrong(u"an edited expense is not pending"_s);
            }
        } else if (state.action == QLatin1StringView(Action::approve)
            || state.action == QLatin1StringView(Action::reject)) {
            // A rejected expense still counts as awaited, so it can be approved later without an
            // edit in between.
            const bool awaited = expense && m_previous->status != Protocol::wireString(Protocol::Status::Approved);
            if (!awaited || !state.sameFields(*m_previous) || state.status != reviewedStatus
                || state.reviewer != state.by) {
                wrong(u"the review is not one of an expense awaiting review, by its reviewer"_s);
            }
        } else if (state.action == QLatin1StringView(Action::remove)) {
            if (!state.sameFields(*m_previous) || !state.sameReview(*m_previous)) {
                wrong(u"the deletion changed the entry"_s);
            }
        } else {
            wrong(u"the action is none of create, edit, approve, reject, delete"_s);
        }
        if (!m_previous && expense && state.status != Protocol::wireString(Protocol::Status::Pending)) {
            wrong(u"a new expense is not pending"_s);
        }
        // The trail, read later, finds its states by this pair of entry id and version. The values
        // are copied here because the state is moved away at the end of the method.
        if (!m_states.emplace(std::pair { id, state.version }, KeptState { state.at, state.by, state.action }).second) {
            wrong(u"the state is there twice"_s);
        }
        // Kept for endEntryHistory(), which takes the author and the creation time of the entry
        // from its first state.
        if (!m_first) {
            m_first = state;
        }
        m_previous = std::move(state);
    }

    // The entry whose history just ended must be its last state.
    void endEntryHistory()
    {
        // Nothing is open: this is so before the first history row, and at the end of a table
        // without rows.
        if (!m_previous) {
            return;
        }
        const auto found = m_entries.find(m_historyOf);
        if (found != m_entries.end()) {
            EntryFacts &entry = found->second;
            const EntryState &last = *m_previous;
            entry.hasHistory = true;
            const bool deleted = last.action == QLatin1StringView(Protocol::Action::remove);
            // The entries row must repeat the end of its history: version, fields, review,
            // deletion, last user and time, and from the first state the author and creation time.
            // An entry at version 3 whose history ends at 2 is refused.
            if (entry.state.version != last.version || !entry.state.sameFields(last) || !entry.state.sameReview(last)
                || entry.deleted != deleted || entry.updatedBy != last.by || entry.updatedAt != last.at
                || entry.author != m_first->by || entry.createdAt != m_first->at) {
                broken(
                    "entries", u"row id %1"_s.arg(m_historyOf), u"the entry is not the last state its history holds"_s);
            }
        }
        // History without an entry is that of one removed by hand: the trail keeps it.
        m_previous.reset();
        // Must be emptied here, as history() sets it only when it is empty; otherwise the next
        // entry would be measured against this one's author.
        m_first.reset();
    }

    void event()
    {
        const std::int64_t seq = number(0);
        const QString row = u"row seq %1"_s.arg(seq);
        const auto wrong = [&](const QString &rule) { broken("trail", row, rule); };
        const std::int64_t at = number(1);
        const QString actor = text(2);
        const QString action = text(3);
        if (seq < 1 || at < 0) {
            wrong(u"seq is not positive, or at is before 1970"_s);
        }
        // The filled columns decide the kind of event: first an entry id, then a head id, and only
        // without either does the action. Each kind also demands that the columns of the others
        // are NULL, so one row cannot be two events at once.
        if (!isNull(4)) {
            // A NULL version becomes -1, which no history state has, so the lookup fails and the
            // row is refused like one naming an unknown state.
            const std::pair key { number(4), isNull(5) ? std::int64_t(-1) : number(5) };
            const auto state = m_states.find(key);
            if (state == m_states.end() || state->second.inTrail || state->second.at != at || state->second.by != actor
                || state->second.action != action || !isNull(6) || !isNull(7) || !isNull(8) || !isNull(9)
                || !isNull(10)) {
                wrong(u"the event is no state of the entry's history, or one already in the trail"_s);
            }
            state->second.inTrail = true;
            // A new entry starts at 0, so its version 1 passes. The trail is read by seq, so the
            // versions of an entry must rise with it; a gap is not noticed here but in finish(),
            // where the skipped state has no event.
            std::int64_t &lastVersion = m_trailVersion[key.first];
            if (key.second <= lastVersion) {
                wrong(u"the entry's states are out of order"_s);
            }
            lastVersion = key.second;
            return;
        }
        namespace Action = Protocol::Action;
        const std::optional<QString> subject = optionalText(6);
        const std::optional<QString> peer = optionalText(7);
        if (!isNull(8)) {
            headEvent(action, actor, subject, wrong);
            return;
        }
        if (!isNull(9) || !isNull(10)) {
            wrong(u"the event has a fiscal year or an amount but names no head"_s);
        }
        // The organisation set: an administrator's act naming nothing else.
        if (action == QLatin1StringView(Action::organisationSet)) {
            if (!isNull(5) || subject || peer || !isValidUserName(actor)) {
                wrong(u"the organisation's event names an entry, an account, an address or nobody"_s);
            }
            return;
        }
        // A close or re-open: an administrator's act on the book, its figures kept in closes.
        if (action == QLatin1StringView(Action::close) || action == QLatin1StringView(Action::reopen)) {
            if (!isNull(5) || subject || peer || !isValidUserName(actor)) {
                wrong(u"the close or re-open names an entry, an account, an address or nobody"_s);
            }
            // Only noted for now. The closes table is read after the trail, and close() looks the
            // event up by this seq.
            m_closeEvents.emplace(seq, CloseEvent { at, actor, action });
            return;
        }
        const bool signIn = action == QLatin1StringView(Action::signIn);
        const bool failed = action == QLatin1StringView(Action::signInFailed);
        const bool own = action == QLatin1StringView(Action::passwordChange);
        // A reset is an administrator's act on another account.
        const bool reset = action == QLatin1StringView(Action::passwordReset);
        const bool byAnyone = action == QLatin1StringView(Action::accountCreate)
            || action == QLatin1StringView(Action::accountOn) || action == QLatin1StringView(Action::accountOff);
        if (!signIn && !failed && !own && !reset && !byAnyone) {
            wrong(u"the action is no account event"_s);
        }
        // The name has to be a possible user name, but it is not looked up among the accounts: the
        // rules keep no list of them.
        if (!isNull(5) || !subject || !isValidUserName(*subject)) {
            wrong(u"the event names no account"_s);
        }
        // A failed sign-in is nobody's act (older books name the account).
        const bool actorFits = signIn || own ? actor == *subject
            : failed                         ? actor.isEmpty() || actor == *subject
            : reset                          ? isValidUserName(actor) && actor != *subject
                                             : actor.isEmpty() || isValidUserName(actor);
        if (!actorFits) {
            wrong(u"the event names someone who cannot have done it"_s);
        }
        // The address must be there for a sign-in, failed or not, and absent for the other account
        // events. Comparing the two answers covers both mistakes at once.
        if ((signIn || failed) != peer.has_value() || (peer && !isAddress(*peer))) {
            wrong(u"the address is missing, not an address, or on an event without one"_s);
        }
    }

    // A head's or a budget's event: by a user, naming a head by a name a head can have. The head
    // itself may be gone, removed by hand: the trail keeps what happened to it.
    template<typename Wrong>
    void headEvent(const QString &action, const QString &actor, const std::optional<QString> &subject, Wrong &&wrong)
    {
        namespace Action = Protocol::Action;
        // Shared by the head events and the budget event, since both name a head. The caller's
        // refusal function is passed in so that a refusal names the trail row being read.
        const bool budgetSet = action == QLatin1StringView(Action::budgetSet);
        if (!budgetSet && action != QLatin1StringView(Action::headCreate)
            && action != QLatin1StringView(Action::headEdit) && action != QLatin1StringView(Action::headOn)
            && action != QLatin1StringView(Action::headOff)) {
            wrong(u"the action is no event of a head"_s);
        }
        // nameRule() returns a reason when the name is bad, so a value here means refusal. The
        // subject is the head's name as text and column 8 its id.
        if (!isNull(5) || !isNull(7) || !subject || nameRule(*subject) || number(8) < 1) {
            wrong(u"the event names no head"_s);
        }
        if (!isValidUserName(actor)) {
            wrong(u"the event names someone who cannot have done it"_s);
        }
        // The fiscal year and the amount are each there exactly when a budget was set. An edit of
        // a head with a year is refused, and so is a budget without an amount; a budget of 0
        // passes.
        if (budgetSet != !isNull(9) || budgetSet != !isNull(10)
            || (budgetSet && (!HeadBook::isFiscalYear(number(9)) || number(10) < 0 || number(10) > 999999999999))) {
            wrong(u"the fiscal year or the amount is missing, out of range, or on an event without one"_s);
        }
    }

    // A close or re-open, checked as the service makes them, in the order made.
    void close()
    {
        const std::int64_t id = number(0);
        const QString row = u"row id %1"_s.arg(id);
        const auto wrong = [&](const QString &rule) { broken("closes", row, rule); };
        namespace Action = Protocol::Action;
        const QString action = text(1);
        const std::optional<QString> day = optionalText(2);
        const bool isClose = action == QLatin1StringView(Action::close);
        if (id < 1 || (!isClose && action != QLatin1StringView(Action::reopen))) {
            wrong(u"the id is not positive, or the action is neither close nor reopen"_s);
        }
        // Today is asked of the clock of the machine doing the check, so a clock behind the last
        // closed day makes a good book be refused.
        if (day && checkDay(*day, bangladeshToday()) != DayCheck::Ok) {
            wrong(u"the day is not a real date from 2000-01-01 to today"_s);
        }
        // Two tests and not one with its opposite: a seal with only some of its four figures is
        // neither sealed nor unsealed, and is refused with or without a day.
        const bool sealed = !isNull(5) && !isNull(6) && !isNull(7) && !isNull(8);
        const bool unsealed = isNull(5) && isNull(6) && isNull(7) && isNull(8);
        if (day ? !sealed : !unsealed) {
            wrong(u"the seal is not there with the day, or there without one"_s);
        }
        // An income of 500 and an expense of 700 need a balance of -200. The signs are tested
        // first, so the difference of the two cannot overflow.
        if (sealed && (number(5) < 0 || number(6) < 0 || number(7) < 0 || number(6) - number(7) != number(8))) {
            wrong(u"the seal's balance is not its income less its expense"_s);
        }
        const QString reason = text(9);
        // A close must have no reason. A re-open needs one that is more than white space, within
        // maxReasonLength characters and free of U+0000.
        if (isClose ? !reason.isEmpty()
                    : reason.trimmed().isEmpty() || characterCount(reason) > maxReasonLength
                    || reason.contains(QChar(u'\0'))) {
            wrong(u"a close has a reason, or a re-open none of 1 to 500 characters"_s);
        }
        // A close goes past the last closed day; a re-open goes back before it.
        const bool ordered = isClose ? day && (!m_closedThrough || *day > *m_closedThrough)
                                     : m_closedThrough && (!day || *day < *m_closedThrough);
        // Closing through day 10, re-opening to day 5 and closing through day 8 passes; closing
        // through day 8 right after day 10 does not. A re-open without a day opens the whole book,
        // and after it only a close can follow. A close must have a day, as the test for it fails
        // without one.
        if (!ordered || (m_lastClose && id <= *m_lastClose)) {
            wrong(u"the close or re-open does not follow the one before it"_s);
        }
        // Column 10 names the trail event by its seq. Time, user and action must agree, and an
        // event already taken by an earlier row is refused.
        const auto event = m_closeEvents.find(number(10));
        if (event == m_closeEvents.end() || event->second.kept || event->second.at != number(4)
            || event->second.actor != text(3) || event->second.action != action) {
            wrong(u"the row has no event of its own in the trail"_s);
        }
        event->second.kept = true;
        // Without a day this becomes empty, the same state as before the first close.
        m_closedThrough = day;
        m_lastClose = id;
    }

    // An address as the service keeps a client's: IPv4 or IPv6 text, an
    // IPv6 one perhaps with its zone ("fe80::1%eth0").
    static bool isAddress(const QString &peer)
    {
        if (peer.isEmpty() || peer.size() > 64) {
            return false;
        }
        // Letters beyond the hexadecimal ones are allowed because the name of a zone can hold
        // them, as "eth0" does. The comparison is by code unit, so letters and digits of other
        // scripts are refused.
        return std::all_of(peer.begin(), peer.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'.'
                || u == u':' || u == u'%' || u == u'_' || u == u'-';
        });
    }

    QString m_name;
    // The book's change marker, the upper limit for the generation of an entry.
    std::int64_t m_generation;
    const RowValues *m_row = nullptr;
    // Filled by entry() and completed by endEntryHistory(). The entries table must be read to its
    // end before the history begins.
    std::map<std::int64_t, EntryFacts> m_entries;
    std::map<std::pair<std::int64_t, std::int64_t>, KeptState> m_states;
    // Per entry id, the highest version the trail has shown so far.
    std::map<std::int64_t, std::int64_t> m_trailVersion;
    std::map<std::int64_t, CloseEvent> m_closeEvents; // by trail seq
    // The day through which the book is closed after the closes rows read so far; empty when no
    // day is closed.
    std::optional<QString> m_closedThrough;
    std::optional<std::int64_t> m_lastClose;
    bool m_hasCloses = false;
    // The entry whose history is being read. It has a meaning only while m_previous holds a state.
    std::int64_t m_historyOf = 0;
    // Set and emptied together: the state before the current row and the first state of the same
    // entry.
    std::optional<EntryState> m_previous, m_first;
    std::map<std::int64_t, QString> m_heads; // id → kind
    std::set<QString> m_headKeys;
};

} // namespace

const std::vector<BookTable> &bookTables()
{
    // Built once, at the first call. Each column gives its name, its kind and whether it may be
    // NULL; a number after that is the schema version that brought it, and a number after the list
    // of columns does the same for the table. The order is a contract: BookRules needs heads
    // before entries, entries before their history, history before the trail and the trail before
    // closes. A new column goes at the end of its table, so that the positions in use stay.
    static const std::vector<BookTable> tables = {
        { "accounts",
            { { "id", integer, required }, { "username", text, required }, { "username_key", text, required },
                { "role", text, required }, { "active", integer, required }, { "must_change", integer, required },
                { "password_hash", text, required }, { "created_at", integer, required } } },
        // Before the entries, which name them.
        { "heads",
            { { "id", integer, required }, { "name", text, required }, { "name_key", text, required },
                { "kind", text, required }, { "sort_order", integer, required }, { "active", integer, required },
                { "created_at", integer, required } },
            4 },
        { "entries",
            { { "id", integer, required }, { "version", integer, required }, { "day", text, required },
                { "kind", text, required }, { "title", text, required }, { "notes", text, required },
                { "amount", integer, required }, { "status", text, required }, { "author", text, required },
                { "reviewer", text, nullable }, { "rejection_reason", text, required },
                { "request_id", text, nullable }, { "created_at", integer, required },
                { "updated_at", integer, required }, { "updated_by", text, required },
                { "deleted_at", integer, nullable }, { "deleted_by", text, nullable },
                { "generation", integer, required }, { "head_id", integer, nullable, 4 } } },
        { "entry_history",
            { { "entry_id", integer, required }, { "version", integer, required }, { "action", text, required },
                { "day", text, required }, { "kind", text, required }, { "title", text, required },
                { "notes", text, required }, { "amount", integer, required }, { "status", text, required },
                { "reviewer", text, nullable }, { "rejection_reason", text, required },
                { "changed_by", text, required }, { "changed_at", integer, required },
                { "head_id", integer, nullable, 4 } } },
        { "trail",
            { { "seq", integer, required }, { "at", integer, required }, { "actor", text, required },
                { "action", text, required }, { "entry_id", integer, nullable }, { "entry_version", integer, nullable },
                { "subject", text, nullable }, { "peer", text, nullable }, { "head_id", integer, nullable, 4 },
                { "fiscal_year", integer, nullable, 4 }, { "amount", integer, nullable, 4 } },
            2 },
        { "budgets",
            { { "head_id", integer, required }, { "fiscal_year", integer, required }, { "amount", integer, required } },
            4 },
        { "closes",
            { { "id", integer, required }, { "action", text, required }, { "day", text, nullable },
                { "actor", text, required }, { "at", integer, required }, { "entry_count", integer, nullable },
                { "income", integer, nullable }, { "expense", integer, nullable }, { "balance", integer, nullable },
                { "reason", text, required }, { "trail_seq", integer, required } },
            migrations::firstVersionWith("closes") },
        { "organisation", { { "id", integer, required }, { "name", text, required }, { "address", text, required } },
            migrations::firstVersionWith("organisation") },
    };
    return tables;
}

const BookTable &bookTable(const char *name)
{
    const auto &tables = bookTables();
    // The result is used without a test for "not found", so the name must be one from the list
    // above, spelled the same.
    return *std::find_if(
        tables.begin(), tables.end(), [name](const BookTable &t) { return qstrcmp(t.name, name) == 0; });
}

QString columnList(const BookTable &table)
{
    // The names come in the order of the values a sink receives, so an INSERT made with this list
    // can bind value i to placeholder i + 1, as fillSqliteBook() does.
    QStringList names;
    for (const BookColumn &column : table.columns) {
        names << quoted(QLatin1StringView(column.name));
    }
    return names.join(u", "_s);
}

BookTable tableAt(const BookTable &table, int schema)
{
    // A copy with only the columns the given schema has: the trail at version 3 loses head_id,
    // fiscal_year and amount, which came with 4. Whether the table itself exists at that version
    // is not asked here; the caller compares the version with since.
    BookTable kept { table.name, {}, table.since };
    for (const BookColumn &column : table.columns) {
        if (schema >= column.since) {
            kept.columns.push_back(column);
        }
    }
    return kept;
}

int checkBookFile(const SqliteFile &file, const QString &name)
{
    const QString unreadable = name + u" is damaged or not a Velmora book"_s;
    const QString notABook = name + u" is not a Velmora book"_s;
    // First, because the later steps take the stored bytes of a text to be UTF-8.
    const auto encoding = file.rows(u"PRAGMA encoding"_s, unreadable);
    if (encoding.size() != 1 || encoding[0].value(0) != u"UTF-8") {
        refuse(notABook + u" (its texts are not kept as UTF-8)"_s);
    }
    const std::set<QStringList> schema = schemaOf(file, unreadable);
    // The schema version is read only from the table this service makes.
    const QStringList versionTable { u"table"_s, u"velmora_schema"_s, u"velmora_schema"_s,
        u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s };
    // The whole statement must match, not just the name: a view or a table of another shape under
    // this name would otherwise supply the version.
    if (!schema.count(versionTable)) {
        refuse(notABook + u" (it has no table velmora_schema as velmora-server makes it)"_s);
    }
    const auto version = file.rows(u"SELECT typeof(version), version FROM velmora_schema"_s, unreadable);
    // typeof() is asked because the values arrive here as texts, where the string '3' and the
    // number 3 look alike. A number too large for an int converts to 0 and is refused with those
    // below 1.
    if (version.size() != 1 || version[0].value(0) != u"integer" || version[0].value(1).toInt() < 1) {
        refuse(notABook + u" (its schema version is missing)"_s);
    }
    const int schemaVersion = version[0].value(1).toInt();
    // Before madeSchema(), which runs one step per version and so needs a version whose steps
    // exist here.
    refuseNewer(schemaVersion, name);

    const std::set<QStringList> made = madeSchema(schemaVersion);
    // Type and name without the statement. This serves only the wording of a refusal: an object
    // known by name but with another statement was changed, one unknown by name was added.
    std::set<QStringList> madeNames;
    for (const QStringList &object : made) {
        madeNames.insert({ object.value(0), object.value(1) });
    }
    // Both directions are needed. This loop finds what the file has too much or in another form,
    // such as an added trigger or a table with one more column; the next finds what is absent,
    // such as a dropped index.
    for (const QStringList &object : schema) {
        if (made.count(object)) {
            continue;
        }
        if (madeNames.count({ object.value(0), object.value(1) })) {
            refuse(u"%1 holds %2 changed from what velmora-server makes; nothing was restored"_s.arg(
                name, objectText(object)));
        }
        refuse(u"%1 holds %2, which velmora-server never makes; nothing was restored"_s.arg(name, objectText(object)));
    }
    for (const QStringList &object : made) {
        if (!schema.count(object)) {
            refuse(u"%1 lacks %2, which velmora-server makes; nothing was restored"_s.arg(name, objectText(object)));
        }
    }
    // Only now that every table is known to be the service's own are its pages read.
    checkIntegrity(file, name);
    return schemaVersion;
}

BookFacts readBook(const SqliteFile &file, int schema, const QString &name, const RowSink &sink)
{
    const QString unreadable = u"cannot read "_s + name;
    // Call this with the version checkBookFile() returned for the same file: the selects below
    // count on the tables and columns of that version being there. restore() reads twice, first
    // without a sink to check everything, then with one to copy.
    BookFacts facts;
    facts.summary.schema = schema;
    std::map<QString, std::int64_t> highest; // per table, its highest key
    // The book's change marker: the one row the service keeps.
    const auto state = file.rows(u"SELECT id, typeof(generation), generation FROM book_state"_s, unreadable);
    // Exactly one row, with id 1 and an integer that is not negative. The generation is needed
    // before any table is read, as entry() measures each entry against it.
    if (state.size() != 1 || state[0].value(0) != u"1" || state[0].value(1) != u"integer"
        || state[0].value(2).toLongLong() < 0) {
        refuse(
            u"%1: table book_state does not hold the one row velmora-server keeps; nothing was restored"_s.arg(name));
    }
    facts.generation = state[0].value(2).toLongLong();
    BookRules rules(name, facts.generation);
    // Must be said before the trail is finished: without it, a book that has the closes table
    // would be refused for its first close event.
    rules.expectCloses(schema >= bookTable("closes").since);
    for (const BookTable &table : bookTables()) {
        // A table younger than the file's schema is passed over whole, without a call to finish();
        // a book of schema 1 has no trail to check.
        if (schema < table.since) {
            continue;
        }
        // The first column is the key the rows are sorted by. BookRules relies on that order for
        // the trail and the closes, and the highest id below is taken from the same column.
        const QString key = QLatin1StringView(table.columns[0].name);
        // The history in entry order, so that every entry's states come together.
        const QString order = qstrcmp(table.name, "entry_history") == 0 ? u"entry_id, version"_s : key;
        // A column the file's schema has not yet reads as NULL, as the migration leaves it.
        QStringList selected;
        // The NULL holds the column's place: entries of a schema 3 book are still read with
        // head_id at position 18, so BookRules uses the same positions for every version.
        for (const BookColumn &column : table.columns) {
            selected << (schema >= column.since ? quoted(QLatin1StringView(column.name)) : u"NULL"_s);
        }
        FileRows rows(file,
            u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(
                selected.join(u", "_s), quoted(QLatin1StringView(table.name)), order),
            unreadable);
        std::int64_t count = 0;
        while (rows.next()) {
            ++count;
            // Called only for a refusal. It reads the key from the statement and not from the
            // values, since valuesOf() may refuse before any value exists; a key that is no
            // integer is shown as a question mark.
            const auto row = [&] {
                // The key of the row as far as it can be read.
                QStringList parts;
                const int keys = qstrcmp(table.name, "entry_history") == 0 ? 2 : 1;
                for (int i = 0; i < keys; ++i) {
                    parts << u"%1 %2"_s.arg(QLatin1StringView(table.columns[std::size_t(i)].name),
                        rows.type(i) == SQLITE_INTEGER ? QString::number(rows.integer(i)) : u"?"_s);
                }
                return u"row "_s + parts.join(u", "_s);
            };
            // First the kind of each value, then the rules, then the sink. A sink thus gets no row
            // that failed its own checks, but the checks of finish() come after the table's last
            // row. What a sink has written must therefore be undone if this function throws, as
            // the uncommitted transaction in fillSqliteBook() is.
            const RowValues values = valuesOf(rows, table, name, row);
            rules.check(table, values);
            // Starts at 0 for a table's first row. It is kept for every table, though only those
            // with an id counter are looked up later.
            std::int64_t &top = highest[QString::fromLatin1(table.name)];
            top = std::max<std::int64_t>(top, values[0].toLongLong());
            if (sink) {
                sink(table, values);
            }
        }
        // Runs for a table without rows too: an empty history is refused when there are entries.
        rules.finish(table);
        if (qstrcmp(table.name, "accounts") == 0) {
            // Counts rows as they stand, and for the entries below that includes the deleted ones.
            // restoredSummary() later compares these three counts with the restored book.
            facts.summary.accounts = count;
        } else if (qstrcmp(table.name, "entries") == 0) {
            facts.summary.entries = count;
        } else if (qstrcmp(table.name, "entry_history") == 0) {
            facts.summary.history = count;
        }
    }
    // The id counters, read for the tables the service counts ids in, by bound name.
    for (const char *table : { "accounts", "entries", "trail", "heads", "closes" }) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(
                file.handle(), "SELECT typeof(seq), seq FROM sqlite_sequence WHERE name = ?", -1, &stmt, nullptr)
            != SQLITE_OK) {
            refuse(unreadable + u": "_s + file.error());
        }
        // SQLITE_STATIC tells SQLite not to copy the name, which is right for a literal that
        // outlives the statement.
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        std::int64_t last = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER || sqlite3_column_int64(stmt, 1) < 0) {
                // Finalized by hand before the refusal, because refuse() throws and nothing else
                // owns this statement.
                sqlite3_finalize(stmt);
                refuse(u"%1: table sqlite_sequence, row %2: the id counter is not a count; nothing was restored"_s.arg(
                    name, QLatin1StringView(table)));
            }
            last = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
        // A counter may be ahead but not behind. With a highest entry id of 9, a counter of 12 is
        // kept, so the next id is 13 and the removed 10 to 12 stay unused; a counter of 8 would
        // hand out 9 again. A table with rows but without a counter row counts as 0 and is
        // refused.
        if (last < highest[QString::fromLatin1(table)]) {
            refuse(u"%1: table sqlite_sequence, row %2: the id counter is below the table's highest id; nothing "
                   u"was restored"_s.arg(name, QLatin1StringView(table)));
        }
        facts.lastIds[QString::fromLatin1(table)] = last;
    }
    return facts;
}

} // namespace velmora::ops
