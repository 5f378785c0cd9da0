// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "OpsCommand.h"

#include "Backup.h"
#include "Journal.h"
#include "store/Migrations.h"

#include <QCoreApplication>

#include <cstring>
#include <iostream>
#include <string>

namespace velmora::ops {

namespace {

// Turns an operator's command line into one backup or restore. isCommand() looks at argv[1] alone;
// runCommand() reads that word without checking it again, so it relies on isCommand() having
// returned true. It collects a database SPEC and a FILE, hands both to backup() or restore(), and
// turns the summary or the exception into one log line and an exit status.
constexpr const char *commandUsage = R"(Usage: velmora-server backup --db SPEC --to FILE
       velmora-server restore --from FILE --db SPEC

  backup    copies the book into FILE, a new private SQLite file, while the
            service goes on serving (SQLite: the online backup API;
            PostgreSQL: one read-only snapshot). FILE must not exist.
  restore   copies the rows of the backup FILE into a new book SPEC made
            with this velmora-server's own schema, after checking the whole
            file: its schema exactly as this velmora-server makes it (a
            newer one refused, an older one migrated), every page intact,
            every row by the rules the service writes by. Nothing is
            written unless all of it passes. The target must not hold a
            book: a SQLite path that does not exist (nor its -wal or
            -journal), or a PostgreSQL database without accounts or entries.
            Sessions are not restored: everyone signs in again.

  SPEC is sqlite:PATH or a postgresql:// URL, as for the service's --db.
)";

} // namespace

bool isCommand(int argc, char **argv)
{
    // The argc test comes first because argv[1] is a null pointer when no argument was given.
    return argc >= 2 && (std::strcmp(argv[1], "backup") == 0 || std::strcmp(argv[1], "restore") == 0);
}

int runCommand(int argc, char **argv)
{
    const std::string command = argv[1];
    std::string db, file;
    // Each command accepts only its own file option, so "backup --from x" ends as an unexpected
    // argument with status 2.
    const char *fileOption = command == "backup" ? "--to" : "--from";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << commandUsage;
            return 0;
        }
        // An option that comes last without a value fails this test and is reported as unexpected.
        // The next word is taken as the value whatever it looks like, and a repeated option keeps
        // its last value.
        if ((arg == "--db" || arg == fileOption) && i + 1 < argc) {
            (arg == "--db" ? db : file) = argv[++i];
            continue;
        }
        std::cerr << "velmora-server " << command << ": unexpected " << arg << "\n" << commandUsage;
        return 2;
    }
    // An empty value, as in --db "", counts as a missing option.
    if (db.empty() || file.empty()) {
        std::cerr << "velmora-server " << command << ": --db and " << fileOption << " are required\n" << commandUsage;
        return 2;
    }
    QCoreApplication app(argc, argv); // QtSql finds its database drivers through it
    try {
        const QString spec = QString::fromStdString(db);
        const QString path = QString::fromStdString(file);
        // Both calls take the source first and the destination second, hence the swapped
        // arguments.
        const BookSummary book = command == "backup" ? backup(spec, path) : restore(path, spec);
        log(Level::Notice,
            (command == "backup" ? "backed up to " + file : "restored " + file + " into " + db) + ": schema "
                + std::to_string(command == "backup" ? book.schema : migrations::latest()) + ", "
                + std::to_string(book.accounts) + " accounts, " + std::to_string(book.entries) + " entries, "
                + std::to_string(book.history) + " history rows");
        return 0;
    } catch (const std::invalid_argument &e) {
        // This handler must stand before the one for std::exception, its base class, or a wrong
        // argument would end with status 1 instead of 2.
        log(Level::Error, command + ": " + e.what());
        return 2;
    } catch (const std::exception &e) {
        log(Level::Error, command + " refused: " + e.what());
        return 1;
    }
}

} // namespace velmora::ops
