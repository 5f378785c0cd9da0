// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BookFile.h"

#include "store/Migrations.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

constexpr bool integer = true;
constexpr bool text = false;
constexpr bool nullable = true;
constexpr bool required = false;

// `name` as the operator reads it in a refusal: quoted, with anything but
// printable characters written as \xNN, so a name cannot forge a log line.
QString shown(const QString &name)
{
    QString out;
    for (const QChar c : name) {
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
    static const QRegularExpression quotedName(u"\"([a-z_][a-z0-9_]*)\""_s);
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
    SqliteFile reference(u":memory:"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QString what = u"cannot make the schema to compare with"_s;
    reference.run(u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s, what);
    for (int step = 0; step < version; ++step) {
        for (const QString &statement : migrations::step(step, true)) {
            reference.run(statement, what);
        }
    }
    return schemaOf(reference, what);
}

QString objectText(const QStringList &object)
{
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
    FileRows(const SqliteFile &file, const QString &statement, const QString &what)
        : m_file(file)
        , m_what(what)
    {
        if (sqlite3_prepare_v2(file.handle(), statement.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            refuse(what + u": "_s + file.error());
        }
    }
    ~FileRows() { sqlite3_finalize(m_stmt); }
    FileRows(const FileRows &) = delete;
    FileRows &operator=(const FileRows &) = delete;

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
    int type(int column) const { return sqlite3_column_type(m_stmt, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QByteArrayView bytes(int column) const
    {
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
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(utf8);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

// The whole row of `table` as values, each of the column's kind; refuses a
// value the service never writes there (a text where it keeps an integer, a
// fraction, a blob, a NULL where it never leaves one, invalid UTF-8).
RowValues valuesOf(const FileRows &rows, const BookTable &table, const std::function<QString()> &row)
{
    RowValues values;
    values.reserve(table.columns.size());
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const BookColumn &column = table.columns[std::size_t(i)];
        const int type = rows.type(i);
        const auto wrong = [&](const QString &rule) {
            refuse(u"table %1, %2: %3 %4"_s.arg(
                QLatin1StringView(table.name), row(), QLatin1StringView(column.name), rule));
        };
        if (type == SQLITE_NULL) {
            if (!column.nullable) {
                wrong(u"is missing (NULL)"_s);
            }
            values.emplace_back(column.integer ? QMetaType::fromType<qint64>() : QMetaType::fromType<QString>());
        } else if (column.integer) {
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

} // namespace

const std::vector<BookTable> &bookTables()
{
    static const std::vector<BookTable> tables = {
        { "accounts",
            { { "id", integer, required }, { "username", text, required }, { "username_key", text, required },
                { "role", text, required }, { "active", integer, required }, { "must_change", integer, required },
                { "password_hash", text, required }, { "created_at", integer, required } } },
        { "entries",
            { { "id", integer, required }, { "version", integer, required }, { "day", text, required },
                { "kind", text, required }, { "title", text, required }, { "notes", text, required },
                { "amount", integer, required }, { "status", text, required }, { "author", text, required },
                { "reviewer", text, nullable }, { "rejection_reason", text, required },
                { "request_id", text, nullable }, { "created_at", integer, required },
                { "updated_at", integer, required }, { "updated_by", text, required },
                { "deleted_at", integer, nullable }, { "deleted_by", text, nullable },
                { "generation", integer, required } } },
        { "entry_history",
            { { "entry_id", integer, required }, { "version", integer, required }, { "action", text, required },
                { "day", text, required }, { "kind", text, required }, { "title", text, required },
                { "notes", text, required }, { "amount", integer, required }, { "status", text, required },
                { "reviewer", text, nullable }, { "rejection_reason", text, required },
                { "changed_by", text, required }, { "changed_at", integer, required } } },
        { "trail",
            { { "seq", integer, required }, { "at", integer, required }, { "actor", text, required },
                { "action", text, required }, { "entry_id", integer, nullable }, { "entry_version", integer, nullable },
                { "subject", text, nullable }, { "peer", text, nullable } },
            2 },
    };
    return tables;
}

const BookTable &bookTable(const char *name)
{
    const auto &tables = bookTables();
    return *std::find_if(
        tables.begin(), tables.end(), [name](const BookTable &t) { return qstrcmp(t.name, name) == 0; });
}

QString columnList(const BookTable &table)
{
    QStringList names;
    for (const BookColumn &column : table.columns) {
        names << quoted(QLatin1StringView(column.name));
    }
    return names.join(u", "_s);
}

int checkBookFile(const SqliteFile &file, const QString &name)
{
    const QString unreadable = name + u" is damaged or not a Velmora book"_s;
    const QString notABook = name + u" is not a Velmora book"_s;
    const auto encoding = file.rows(u"PRAGMA encoding"_s, unreadable);
    if (encoding.size() != 1 || encoding[0].value(0) != u"UTF-8") {
        refuse(notABook + u" (its texts are not kept as UTF-8)"_s);
    }
    const std::set<QStringList> schema = schemaOf(file, unreadable);
    // The schema version is read only from the table this service makes.
    const QStringList versionTable { u"table"_s, u"velmora_schema"_s, u"velmora_schema"_s,
        u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s };
    if (!schema.count(versionTable)) {
        refuse(notABook + u" (it has no table velmora_schema as velmora-server makes it)"_s);
    }
    const auto version = file.rows(u"SELECT typeof(version), version FROM velmora_schema"_s, unreadable);
    if (version.size() != 1 || version[0].value(0) != u"integer" || version[0].value(1).toInt() < 1) {
        refuse(notABook + u" (its schema version is missing)"_s);
    }
    const int schemaVersion = version[0].value(1).toInt();
    refuseNewer(schemaVersion, name);

    const std::set<QStringList> made = madeSchema(schemaVersion);
    std::set<QStringList> madeNames;
    for (const QStringList &object : made) {
        madeNames.insert({ object.value(0), object.value(1) });
    }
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
    BookFacts facts;
    facts.summary.schema = schema;
    std::map<QString, std::int64_t> highest; // per table, its highest key
    for (const BookTable &table : bookTables()) {
        if (schema < table.since) {
            continue;
        }
        const QString key = QLatin1StringView(table.columns[0].name);
        // The history in entry order, so that every entry's states come together.
        const QString order = qstrcmp(table.name, "entry_history") == 0 ? u"entry_id, version"_s : key;
        FileRows rows(file,
            u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(columnList(table), quoted(QLatin1StringView(table.name)), order),
            unreadable);
        std::int64_t count = 0;
        while (rows.next()) {
            ++count;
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
            const RowValues values = valuesOf(rows, table, row);
            std::int64_t &top = highest[QString::fromLatin1(table.name)];
            top = std::max<std::int64_t>(top, values[0].toLongLong());
            if (sink) {
                sink(table, values);
            }
        }
        if (qstrcmp(table.name, "accounts") == 0) {
            facts.summary.accounts = count;
        } else if (qstrcmp(table.name, "entries") == 0) {
            facts.summary.entries = count;
        } else if (qstrcmp(table.name, "entry_history") == 0) {
            facts.summary.history = count;
        }
    }
    // The book's change marker: the one row the service keeps.
    const auto state = file.rows(u"SELECT id, typeof(generation), generation FROM book_state"_s, unreadable);
    if (state.size() != 1 || state[0].value(0) != u"1" || state[0].value(1) != u"integer"
        || state[0].value(2).toLongLong() < 0) {
        refuse(u"table book_state of %1 does not hold the one row velmora-server keeps"_s.arg(name));
    }
    facts.generation = state[0].value(2).toLongLong();
    // The id counters, read for the tables the service counts ids in, by bound name.
    for (const char *table : { "accounts", "entries", "trail" }) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(
                file.handle(), "SELECT typeof(seq), seq FROM sqlite_sequence WHERE name = ?", -1, &stmt, nullptr)
            != SQLITE_OK) {
            refuse(unreadable + u": "_s + file.error());
        }
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        std::int64_t last = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER || sqlite3_column_int64(stmt, 1) < 0) {
                sqlite3_finalize(stmt);
                refuse(u"the id counter of table %1 in %2 is not a count"_s.arg(QLatin1StringView(table), name));
            }
            last = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
        if (last < highest[QString::fromLatin1(table)]) {
            refuse(u"the id counter of table %1 in %2 is below its highest id"_s.arg(QLatin1StringView(table), name));
        }
        facts.lastIds[QString::fromLatin1(table)] = last;
    }
    return facts;
}

} // namespace velmora::ops
