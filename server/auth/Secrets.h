// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace velmora {

/// Passwords, session tokens and random texts, all through libsodium.
namespace secrets {

/// Must run once before anything else here; false when libsodium cannot start.
bool initialise();

/// An argon2id hash in libsodium's self-describing text form.
std::string hashPassword(const std::string &password);
bool verifyPassword(const std::string &hash, const std::string &password);
/// Whether `hash` is a hash in the form hashPassword() writes.
bool isPasswordHash(const std::string &hash);
/// Spends about the time of one verification, so that an unknown user name
/// answers as slowly as a wrong password.
void verifyAgainstNothing(const std::string &password);

/// A new session token: 256 random bits as 64 hex digits.
std::string newToken();
/// What is stored of a token: its BLAKE2b-256 hash, as hex.
std::string tokenHash(const std::string &token);

/// A random password of `length` characters from an alphabet without look-alikes.
std::string randomPassword(int length);
/// A temporary password an administrator hands on: 16 random characters of
/// randomPassword's alphabet (about 92 bits) in four groups of four joined by
/// '-', easy to read out and type, e.g. "k7Pq-xM3d-9RtZ-hw2E".
std::string temporaryPassword();

} // namespace secrets
} // namespace velmora
