// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace velmora::http {

namespace ssl = boost::asio::ssl;

namespace {

std::string openSslError()
{
    // This takes the oldest error queued for this thread. The rest are cleared so that they cannot
    // be reported as the cause of a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "unknown reason";
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

} // namespace

std::shared_ptr<ssl::context> makeTlsContext(const std::string &certFile, const std::string &keyFile)
{
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX *native = context->native_handle();
    // fail() does not return, so each step below runs only if those before it succeeded; the
    // half-built context is freed as the exception leaves.
    auto fail = [&](const std::string &what) { throw std::runtime_error(what + " (" + openSslError() + ")"); };
    // Only the lower bound is set, which leaves TLS 1.3 available.
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // Server order, no compression (CRIME), no renegotiation; no TLS 1.2
    // session tickets, whose one key per process would undo forward secrecy.
    SSL_CTX_set_options(
        native, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
    if (SSL_CTX_set_cipher_list(native, tls12Ciphers) != 1) {
        fail("cannot set the TLS 1.2 cipher suites");
    }
    // OpenSSL keeps the TLS 1.3 suites in a list of their own, which the call above does not
    // touch.
    if (SSL_CTX_set_ciphersuites(native, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256")
        != 1) {
        fail("cannot set the TLS 1.3 cipher suites");
    }
    if (SSL_CTX_set1_groups_list(native, "X25519:P-256:P-384") != 1) {
        fail("cannot set the key exchange groups");
    }
    // The file is PEM with the server's own certificate first, followed by the intermediates.
    if (SSL_CTX_use_certificate_chain_file(native, certFile.c_str()) != 1) {
        fail("the certificate chain cannot be used: " + certFile);
    }
    if (SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        fail("the private key cannot be used: " + keyFile);
    }
    // This compares the loaded key with the loaded certificate, so both have to be in place first.
    if (SSL_CTX_check_private_key(native) != 1) {
        fail("the private key " + keyFile + " does not belong to the certificate " + certFile);
    }
    return context;
}

} // namespace velmora::http
