// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SyntheticBook.h"

#include "cash_api/Json.h"

#include <QDate>

#include <array>
#include <random>

// Builds a JSON array of made-up entries from a generator with a fixed seed and returns its
// serialised text. Each entry takes its values from successive draws, so adding, removing or
// reordering a draw changes what follows it and makes benchmark figures incomparable with earlier
// ones. Ids ascend, but the days are random, so the entries are not in day order; a count of zero
// gives an empty array.
QByteArray syntheticEntriesReply(int count, bool withHeads)
{
    static constexpr std::array<const char *, 8> incomeTitles = { "মাসিক চাঁদা", "Donation from Rahman & Sons",
        "বিক্রয় আয়", "Service fee", "ভাড়া আদায়", "Interest on deposit", "প্রকল্প অনুদান", "Consulting income" };
    static constexpr std::array<const char *, 10> expenseTitles
        = { "অফিস ভাড়া", "Electricity bill", "বিদ্যুৎ বিল", "Staff salary", "চা ও নাস্তা", "Printer toner", "যাতায়াত খরচ",
              "Internet (monthly)", "মেরামত ও রক্ষণাবেক্ষণ", "Stationery" };
    static constexpr std::array<const char *, 6> notes = { "", "", "রসিদ নং ৪৫৬৭ সংযুক্ত",
        "Paid in cash at the branch office", "জরুরি ভিত্তিতে পরিশোধ করা হয়েছে", "Invoice 2024/118" };
    static constexpr std::array<const char *, 5> authors = { "rahim", "karim", "nasrin", "admin", "sultana" };

    std::mt19937_64 random(20240305);
    const QDate first(2023, 1, 1);
    // daysTo leaves out the first day, hence the + 1: 1095 + 1 = 1096 days, 2024 being a leap
    // year.
    const int days = int(first.daysTo(QDate(2025, 12, 31))) + 1;
    Json entries = Json::array();
    for (int i = 0; i < count; ++i) {
        const bool income = random() % 3 == 0;
        const QDate day = first.addDays(qint64(random() % days));
        Json entry = Json::object();
        entry["id"] = 100000 + i;
        entry["version"] = 1 + int(random() % 3);
        entry["day"] = day.toString(Qt::ISODate).toStdString();
        entry["kind"] = income ? "income" : "expense";
        // The suffix runs from 0 to 96, which varies the titles while still letting them repeat.
        entry["title"] = std::string(income ? incomeTitles[random() % incomeTitles.size()]
                                            : expenseTitles[random() % expenseTitles.size()])
            + " " + std::to_string(i % 97);
        entry["notes"] = notes[random() % notes.size()];
        entry["amount"] = 100 + qint64(random() % 5000000);
        // Drawn for income too, though its status is fixed, so both kinds use up the same number
        // of draws.
        const int state = int(random() % 10);
        // Of ten states, 0 to 6 are approved, 7 and 8 pending and 9 rejected; the reviewer and the
        // rejection reason below depend on the same number.
        const char *status = state < 7 ? "approved" : state < 9 ? "pending" : "rejected";
        entry["status"] = income ? "approved" : status;
        entry["author"] = authors[random() % authors.size()];
        entry["reviewer"] = (!income && state < 7) || state == 9 ? Json("admin") : Json(nullptr);
        entry["rejection_reason"] = !income && state == 9 ? "রসিদ পাওয়া যায়নি" : "";
        entry["created_at"] = day.toString(Qt::ISODate).toStdString() + "T10:15:00Z";
        if (withHeads) {
            // Not drawn from `random`: the entries stay those of the book without heads.
            entry["head"] = i % 12 == 0 ? Json(nullptr) : Json(1 + i % 11);
        }
        entries.push_back(std::move(entry));
    }
    return QByteArray::fromStdString(entries.dump());
}
