// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RawTlsClient.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

RawTlsClient::~RawTlsClient()
{
    close();
}

// Each resource is checked and reset on its own, so this works after any stage of a connection and
// a second call does nothing. SSL_set_fd() does not hand the socket over, so SSL_free() leaves it
// open and it is closed separately. Clearing m_pending keeps leftover bytes from being parsed as a
// reply on the next connection.
void RawTlsClient::close()
{
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_context) {
        SSL_CTX_free(m_context);
        m_context = nullptr;
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_pending.clear();
}

// Connects over plain TCP to a port on the loopback address, with `from` as the source address the
// server sees. On failure the socket stays in m_socket until the next close().
bool RawTlsClient::connect(int port, const std::string &from)
{
    close();
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local {};
    // The port is left at zero, so the kernel picks a free one; binding fixes only the address and
    // has to come before the connect.
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        return false;
    }
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<sockaddr *>(&remote), sizeof remote) != 0) {
        return false;
    }
    // Sends small writes at once instead of holding them back to be joined, so a request sent in
    // pieces goes out in pieces.
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

// Needs a successful connect() first, since the session is put on m_socket. Until m_ssl is set,
// send() and readSome() use the bare socket, so a test can also talk plain TCP by leaving this
// call out.
bool RawTlsClient::handshake(const Tls &tls)
{
    m_context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(m_context, tls.minVersion);
    SSL_CTX_set_max_proto_version(m_context, tls.maxVersion);
    // Old versions and suites must be offered for real, so that the refusal
    // is the server's and not this client's own security level.
    SSL_CTX_set_security_level(m_context, 0);
    // This list governs suites up to TLS 1.2; OpenSSL configures those of TLS 1.3 separately.
    if (!tls.ciphers.empty() && SSL_CTX_set_cipher_list(m_context, (tls.ciphers + ":@SECLEVEL=0").c_str()) != 1) {
        return false;
    }
    // Without a CA file, a client context doesn't verify, and the handshake accepts any
    // certificate. With one, SSL_connect() fails unless the server's chain leads to it.
    if (!tls.caFile.empty()) {
        SSL_CTX_load_verify_locations(m_context, tls.caFile.c_str(), nullptr);
        SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    }
    m_ssl = SSL_new(m_context);
    SSL_set_fd(m_ssl, m_socket);
    // Limits each blocking receive to five seconds, so a silent server can't hang the handshake.
    // The setting stays on the socket for later reads.
    timeval timeout { 5, 0 };
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const bool ok = SSL_connect(m_ssl) == 1;
    // OpenSSL's error queue belongs to the thread, not the connection; an entry left here could
    // make a later SSL_get_error() report a failure that never happened.
    ERR_clear_error();
    return ok;
}

bool RawTlsClient::send(const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // The cap keeps the length within an int. 2,500,000 bytes go out as two chunks of
        // 1,048,576 and one of 402,848, or more if a write takes less than it was offered.
        const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 20));
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process.
        const int n = m_ssl ? SSL_write(m_ssl, bytes.data() + done, chunk)
                            : static_cast<int>(::send(m_socket, bytes.data() + done, chunk, MSG_NOSIGNAL));
        if (n <= 0) {
            ERR_clear_error();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns the number of bytes read, -2 when nothing arrived within the wait, and another value of
// zero or less when the read ended or failed. closedByServer() depends on that difference.
int RawTlsClient::readSome(char *data, int size, std::chrono::milliseconds wait)
{
    // poll() sees only the socket, not bytes that OpenSSL has already decrypted. After a 4096-byte
    // read from a 16384-byte record, 12288 bytes are waiting while the socket may be empty, and
    // polling would time out.
    if (!m_ssl || SSL_pending(m_ssl) == 0) {
        pollfd p { m_socket, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) {
            return -2; // timed out
        }
    }
    const int n = m_ssl ? SSL_read(m_ssl, data, size) : static_cast<int>(::recv(m_socket, data, size, 0));
    ERR_clear_error();
    return n;
}

// Cuts one whole reply from the front of m_pending. Until the head and its full body are there it
// returns false and changes neither m_pending nor `reply`, so callers simply append more bytes and
// try again. Anything after the body stays for the next call.
bool RawTlsClient::takeReply(Reply &reply)
{
    const size_t end = m_pending.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    const std::string head = m_pending.substr(0, end);
    size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    Reply out;
    // In "HTTP/1.1 200" the code starts at offset 9 and ends at length 12; a shorter line gives
    // -1.
    out.status = statusLine.size() >= 12 ? std::atoi(statusLine.c_str() + 9) : -1;
    // A reply without Content-Length is taken to have no body, so whatever follows its head counts
    // as the start of the next reply.
    size_t length = 0;
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        // The head was cut before its final line break, so the last header has no end mark and
        // runs to the end of the string.
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        // Header names ignore case, so they are stored in lower case and must be looked up that
        // way. The unsigned char matters because tolower() is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (name == "content-length") {
            length = std::stoul(value);
        }
        out.headers.emplace(name, value);
    }
    // The 4 is the blank-line mark. With the head ending at offset 100 and a length of 20, 124
    // bytes must be there.
    if (m_pending.size() < end + 4 + length) {
        return false;
    }
    out.body = m_pending.substr(end + 4, length);
    m_pending.erase(0, end + 4 + length);
    reply = std::move(out);
    return true;
}

// Tries m_pending before the socket, so a reply that came in with an earlier one is returned at
// once. On timeout or a closed connection the reply is returned unfilled, and a partial one stays
// in m_pending. The deadline is fixed at the start, so a server that trickles bytes can't extend
// the wait.
RawTlsClient::Reply RawTlsClient::read(std::chrono::milliseconds wait)
{
    Reply reply;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!takeReply(reply)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return reply;
        }
        char buffer[16384];
        const int n = readSome(buffer, sizeof buffer, left);
        if (n <= 0) {
            return reply;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    return reply;
}

// Needs a completed handshake. Unlike send() followed by read(), it also gets a reply that the
// server sends before it has taken the whole request.
RawTlsClient::Reply RawTlsClient::exchange(const std::string &bytes, std::chrono::milliseconds wait)
{
    // One thread, non-blocking: write what the server takes, read what it
    // answers, until a whole reply is in or the connection ends.
    Reply reply;
    const int flags = fcntl(m_socket, F_GETFL);
    fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    // With partial writes SSL_write() reports progress after a single record, so `done` advances
    // and reading gets its turn.
    SSL_set_mode(m_ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    size_t done = 0;
    // Turns false once a write fails for good. The loop goes on reading even then, since the
    // server may have answered before it stopped taking the request.
    bool writable = true;
    while (!takeReply(reply)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const bool writing = writable && done < bytes.size();
        if (writing) {
            const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - done, 16384));
            const int n = SSL_write(m_ssl, bytes.data() + done, chunk);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                const int e = SSL_get_error(m_ssl, n);
                // When OpenSSL only wants to wait, `done` stays put and the next round offers the
                // same chunk again, as a retried SSL_write() requires. The error has to be read
                // before the queue is cleared.
                writable = e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
                ERR_clear_error();
            }
        }
        char buffer[16384];
        const int n = SSL_read(m_ssl, buffer, sizeof buffer);
        if (n > 0) {
            m_pending.append(buffer, static_cast<size_t>(n));
            continue;
        }
        const int e = SSL_get_error(m_ssl, n);
        ERR_clear_error();
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
            break; // closed or reset
        }
        // POLLOUT is requested only while there is something left to send; an idle socket is
        // nearly always writable, and the loop would spin.
        pollfd p { m_socket, short(POLLIN | (writable && done < bytes.size() ? POLLOUT : 0)), 0 };
        ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    }
    fcntl(m_socket, F_SETFL, flags);
    return reply;
}

// Fills m_pending to the given size without taking anything out, so a later read() still sees
// those bytes. It asks for just what is missing: with 10 bytes held and 100 wanted, at most 90.
// This lets a test stop in the middle of a reply.
bool RawTlsClient::readAtLeast(std::size_t bytes, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_pending.size() < bytes) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char buffer[4096];
        const int n = left.count() > 0
            ? readSome(buffer, static_cast<int>(std::min(sizeof buffer, bytes - m_pending.size())), left)
            : -2;
        if (n <= 0) {
            return false;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Reads and discards until the connection ends, so replies still needed must be taken first. A
// reset counts as closed as well; only running out of time gives false.
bool RawTlsClient::closedByServer(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        char buffer[4096];
        const int n = readSome(buffer, sizeof buffer, left);
        if (n == -2) {
            return false;
        }
        if (n <= 0) {
            return true;
        }
    }
}

std::string RawTlsClient::cipher() const
{
    return m_ssl ? SSL_get_cipher_name(m_ssl) : std::string();
}

std::string RawTlsClient::version() const
{
    return m_ssl ? SSL_get_version(m_ssl) : std::string();
}

std::string RawTlsClient::certificateFingerprint() const
{
    if (!m_ssl) {
        return {};
    }
    // This call returns a reference of its own, which is why the certificate is freed after
    // hashing.
    X509 *certificate = SSL_get1_peer_certificate(m_ssl);
    if (!certificate) {
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha256(), digest, &length);
    X509_free(certificate);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        // Two digits per byte keep the leading zero, 10 becoming "0a", so a SHA-256 fingerprint
        // always has 64 characters.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
