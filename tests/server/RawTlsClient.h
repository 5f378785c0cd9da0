// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

/// A bare client for the HTTP front's edges: a TCP connection from a chosen
/// loopback address, TLS with the versions and suites a test asks for, raw
/// bytes out and one HTTP reply in. Blocking, with a time-out on every wait.
class RawTlsClient
{
public:
    struct Tls
    {
        int minVersion = TLS1_2_VERSION;
        int maxVersion = TLS1_3_VERSION;
        std::string ciphers; // TLS 1.2 suites, empty: OpenSSL's default
        std::string caFile; // empty: no verification
    };
    struct Reply
    {
        int status = 0; // 0: no reply (closed, reset or timed out)
        std::multimap<std::string, std::string> headers; // lower-case names
        std::string body;
        [[nodiscard]] std::string header(const std::string &name) const
        {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    RawTlsClient() = default;
    ~RawTlsClient();
    RawTlsClient(const RawTlsClient &) = delete;
    RawTlsClient &operator=(const RawTlsClient &) = delete;

    /// TCP only; `from` is the local address, e.g. "127.0.0.2".
    bool connect(int port, const std::string &from = "127.0.0.1");
    /// TLS over the connection; false when the server refuses.
    bool handshake(const Tls &tls);
    bool handshake() { return handshake(Tls {}); }

    /// Writes all of `bytes`; false when the connection broke.
    bool send(const std::string &bytes);
    /// Reads one reply (Content-Length framed), waiting at most `wait`.
    Reply read(std::chrono::milliseconds wait = std::chrono::seconds(5));
    /// Sends `bytes` while reading the reply, as a client that does not wait
    /// for the server to read everything.
    Reply exchange(const std::string &bytes, std::chrono::milliseconds wait = std::chrono::seconds(5));
    /// Reads until `bytes` bytes of a reply have come (kept for read()), as a
    /// client that has begun to read and then stops; false when they did not
    /// come within `wait`.
    bool readAtLeast(std::size_t bytes, std::chrono::milliseconds wait = std::chrono::seconds(5));
    /// True when the server has closed the connection within `wait`.
    bool closedByServer(std::chrono::milliseconds wait);

    [[nodiscard]] std::string cipher() const;
    [[nodiscard]] std::string version() const;
    /// SHA-256 of the server's certificate, hex.
    [[nodiscard]] std::string certificateFingerprint() const;
    void close();

private:
    int readSome(char *data, int size, std::chrono::milliseconds wait);
    bool takeReply(Reply &reply);

    int m_socket = -1;
    SSL_CTX *m_context = nullptr;
    SSL *m_ssl = nullptr;
    std::string m_pending; // read but not yet consumed
};
