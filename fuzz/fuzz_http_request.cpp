// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The bytes of one request as a service connection reads them, with the same
// limits, then its body through the readers and validators the service
// applies: whatever arrives must end in a request or a refusal the service
// answers, never in a fault, and nothing over a limit may get through. An
// entry the rules accept must come back byte for byte from its record.
#include "RequestReader.h"
#include "api/FailureStatus.h"
#include "api/JsonBody.h"
#include "api/RecordJson.h"
#include "auth/AccountRules.h"
#include "book/EntryBook.h"
#include "book/EntryRules.h"
#include "protocol/Wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

namespace Key = Protocol::Key;

bool printableAscii(const std::string &text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// A refusal while reading a body is always the service's 400.
template<typename Read> void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const velmora::DomainError &error) {
        if (velmora::statusOf(error.failure()) != 400) {
            std::abort();
        }
    }
}

// What the entry endpoints do with a body: read the fields, check them as the
// book does, and write the record the client gets back.
void checkEntry(const velmora::Json &body)
{
    using namespace velmora;
    EntryFields fields;
    try {
        fields = EntryFields { body::text(body, Key::day), body::text(body, Key::kind), body::text(body, Key::title),
            body::text(body, Key::notes), body::text(body, Key::amount) };
    } catch (const DomainError &error) {
        if (statusOf(error.failure()) != 400) {
            std::abort();
        }
        return;
    }
    NewEntryRow accepted;
    try {
        accepted = EntryBook::validated(fields);
    } catch (const DomainError &error) {
        if (statusOf(error.failure()) != 400) {
            std::abort();
        }
        return;
    }
    if (accepted.amount <= 0 || accepted.title.isEmpty() || characterCount(accepted.title) > maxTitleLength
        || characterCount(accepted.notes) > maxNotesLength) {
        std::abort();
    }
    EntryRow row;
    row.id = 1;
    row.version = 1;
    row.day = accepted.day;
    row.kind = accepted.kind;
    row.title = accepted.title;
    row.notes = accepted.notes;
    row.amount = accepted.amount;
    row.status = accepted.status;
    row.author = QStringLiteral("karim");
    const auto record = record::entry(row);
    const Json back = body::parse(*record); // a record the service writes must read back
    if (body::text(back, Key::title) != row.title || body::text(back, Key::notes) != row.notes
        || body::text(back, Key::day) != row.day) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The service's limits scaled down, so that inputs of a few KiB reach past
    // every one of them (header bytes, field count, body however framed)
    // without the fuzzer having to build 64 KiB bodies.
    static const velmora::http::HttpLimits limits = [] {
        velmora::http::HttpLimits small;
        small.maxHeaderBytes = 1024;
        small.maxHeaderFields = 16;
        small.maxBodyBytes = 1024;
        return small;
    }();
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const auto parsed = velmora::http::parseRequest(bytes, limits);

    if (parsed.refusal) {
        const int status = parsed.refusal->status;
        if ((status != 400 && status != 413 && status != 415 && status != 431) || !parsed.refusal->text
            || !printableAscii(parsed.refusal->reason)) {
            std::abort();
        }
        return 0;
    }
    if (!parsed.request) {
        return 0; // the bytes ended before the request did
    }
    const velmora::ServiceRequest &request = *parsed.request;
    if (request.body.size() > limits.maxBodyBytes || !printableAscii(velmora::http::escapedForLog(request.method))
        || !printableAscii(velmora::http::escapedForLog(request.path))) {
        std::abort();
    }

    using namespace velmora;
    Json body;
    try {
        body = body::parse(request.body);
    } catch (const DomainError &error) {
        if (statusOf(error.failure()) != 400) {
            std::abort();
        }
        return 0;
    }
    checkEntry(body);
    // Every other member the endpoints read, each as its endpoint reads it.
    readOrRefuse([&] { (void)body::positiveInteger(body, Key::id); });
    readOrRefuse([&] { (void)body::positiveInteger(body, Key::version); });
    readOrRefuse([&] { (void)body::boolean(body, Key::active); });
    readOrRefuse([&] { (void)body::rawText(body, Key::password); });
    readOrRefuse([&] { (void)body::text(body, Key::requestId); });
    readOrRefuse([&] { EntryBook::checkReason(body::text(body, Key::reason)); });
    readOrRefuse([&] { (void)isValidRole(body::text(body, Key::role)); });
    readOrRefuse([&] {
        const QString name = body::text(body, Key::username).trimmed();
        if (isValidUserName(name) && userNameKey(name).size() != name.size()) {
            std::abort();
        }
    });
    return 0;
}
