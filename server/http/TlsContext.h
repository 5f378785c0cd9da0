// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace velmora::http {

/// The service's TLS settings with its certificate chain and key: TLS 1.3, and
/// TLS 1.2 with forward-secret AEAD suites only, in the server's order of
/// preference. Throws std::runtime_error when the files cannot be used.
std::shared_ptr<boost::asio::ssl::context> makeTlsContext(const std::string &certFile, const std::string &keyFile);

/// The TLS 1.2 suites offered, best first (TLS 1.3 offers only AEAD suites anyway).
inline constexpr const char *tls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                            "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                            "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

} // namespace velmora::http
