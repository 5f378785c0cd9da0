/*
 * Encodes the text once on construction, so what() returns stored bytes.
 */
#include "ApiFailure.h"

ApiFailure::ApiFailure(QString error)
    : m_error(std::move(error))
    , m_utf8(m_error.toUtf8())
{
}

const char *ApiFailure::what() const noexcept
{
    return m_utf8.constData();
}
