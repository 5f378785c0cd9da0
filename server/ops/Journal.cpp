// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Journal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <sys/stat.h>

namespace velmora::ops {

bool toJournal()
{
    // JOURNAL_STREAM is "DEVICE:INODE" of the stream systemd connected; a
    // child that inherits the variable but not the stream must not match.
    static const bool journal = [] {
        const char *stream = std::getenv("JOURNAL_STREAM");
        struct stat st
        {
        };
        if (!stream || fstat(2, &st) != 0) {
            return false;
        }
        unsigned long long device = 0, inode = 0;
        if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) {
            return false;
        }
        return device == static_cast<unsigned long long>(st.st_dev)
            && inode == static_cast<unsigned long long>(st.st_ino);
    }();
    return journal;
}

void log(Level level, const std::string &text)
{
    std::string line;
    if (toJournal()) {
        line = "<" + std::to_string(int(level)) + ">";
    }
    line += "velmora-server: " + text + "\n";
    std::cerr << line << std::flush;
}

} // namespace velmora::ops
