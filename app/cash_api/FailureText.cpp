/*
 * Turns a captured exception of whatever type into display text by rethrowing it and letting the
 * first matching handler pick the conversion. Values with no handler of their own reach the last
 * one, which asks the C++ runtime for the type's name while the exception is still being handled.
 */
#include "FailureText.h"

#include "ApiFailure.h"

#include <QByteArray>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// The readable name of the type of the exception being handled.
QString currentTypeName()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type) {
        return QStringLiteral("unknown failure");
    }
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    // A thrown bool, for instance, has the mangled name "b" and comes out as "bool".
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

} // namespace

QString failureText(std::exception_ptr failure)
{
    // A null pointer holds nothing to rethrow, so it gives an empty string.
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &apiFailure) {
        // Tried before std::exception so that error() supplies the text rather than what().
        return apiFailure.error();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (const QString &text) {
        return text;
    } catch (const std::string &text) {
        return QString::fromStdString(text);
    } catch (const char *text) {
        return QString::fromUtf8(text);
    } catch (const QByteArray &text) {
        return QString::fromUtf8(text);
    } catch (long long number) {
        return QString::number(number);
    } catch (unsigned long long number) {
        return QString::number(number);
    } catch (long number) {
        return QString::number(number);
    } catch (unsigned long number) {
        return QString::number(number);
    } catch (int number) {
        return QString::number(number);
    } catch (unsigned number) {
        return QString::number(number);
    } catch (double number) {
        // QString::number keeps six significant digits by default, so 1234567.0 reads
        // "1.23457e+06".
        return QString::number(number);
    } catch (...) {
        return currentTypeName();
    }
}
