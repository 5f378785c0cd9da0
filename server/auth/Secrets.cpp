// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Secrets.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace velmora::secrets {

// argon2id uses 64 MiB per run: allow only as many at once as there are
// cores on a small server, so a burst of sign-ins cannot exhaust memory.
static std::counting_semaphore<2> s_hashing(2);

namespace {
// The destructor gives the slot back, so hashPassword() cannot leak one when it throws; a thread
// that finds both slots taken blocks here.
struct HashSlot
{
    HashSlot() { s_hashing.acquire(); }
    ~HashSlot() { s_hashing.release(); }
};
} // namespace

bool initialise()
{
    // A repeated call returns 1, which counts as success too; only -1 is a failure.
    return sodium_init() >= 0;
}

std::string hashPassword(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    HashSlot slot;
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

// A malformed hash gives false just as a wrong password does.
bool verifyPassword(const std::string &hash, const std::string &password)
{
    HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The NUL check matters because c_str() would hide whatever follows one. Hashes made with other
// limits give 1, not -1, and still pass.
bool isPasswordHash(const std::string &hash)
{
    // Only the form hashPassword() writes: argon2id, within libsodium's own size.
    return hash.size() < crypto_pwhash_STRBYTES && hash.find('\0') == std::string::npos
        && hash.rfind("$argon2id$", 0) == 0
        && crypto_pwhash_str_needs_rehash(
               hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

void verifyAgainstNothing(const std::string &password)
{
    // Made once, on the first call, which therefore costs two runs. hashPassword() has released
    // its slot before verifyPassword() takes one, so no thread holds two.
    static const std::string dummy = hashPassword("not a password of anyone");
    verifyPassword(dummy, password);
}

static std::string toHex(const unsigned char *data, size_t size)
{
    // sodium_bin2hex() also writes a closing NUL: 32 bytes need 65 places, cut to 64 afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.resize(size * 2);
    return hex;
}

std::string newToken()
{
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    return toHex(raw, sizeof raw);
}

// Without key or salt, equal tokens give equal hashes, so Sessions can look a row up by it.
std::string tokenHash(const std::string &token)
{
    unsigned char out[32];
    crypto_generichash(
        out, sizeof out, reinterpret_cast<const unsigned char *>(token.data()), token.size(), nullptr, 0);
    return toHex(out, sizeof out);
}

std::string randomPassword(int length)
{
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    for (int i = 0; i < length; ++i) {
        // The closing NUL is left out, giving indexes 0 to 54, each equally likely.
        out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    }
    return out;
}

std::string temporaryPassword()
{
    std::string out;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            out += '-';
        }
        out += randomPassword(4);
    }
    return out;
}

} // namespace velmora::secrets
