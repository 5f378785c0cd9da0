// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Failure.h"

#include <QByteArray>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// The readable name of the type of the exception being handled.
QString currentExceptionTypeName()
{
    // Null when no exception is being handled, so the name is only to be had from inside a catch
    // block.
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type) {
        return Failure::textOf(Failure::Reason::RequestFailed);
    }
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw type name is shown instead.
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

} // namespace

QString Failure::textOf(Reason reason)
{
    switch (reason) {
    case Reason::Connection:
        return u"সংযোগ করা যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।"_s;
    case Reason::UnreadableReply:
        return u"সার্ভারের উত্তর পড়া যায়নি। আবার চেষ্টা করুন।"_s;
    case Reason::RequestFailed:
        return u"অনুরোধটি সম্পন্ন হয়নি।"_s;
    case Reason::SignInFailed:
        return u"সাইন ইন সম্পন্ন হয়নি।"_s;
    case Reason::MalformedRecord:
        return u"সার্ভারের একটি রেকর্ড পড়া যায়নি।"_s;
    case Reason::WrongShape:
        return u"সার্ভারের উত্তর প্রত্যাশিত ধরনের নয়।"_s;
    case Reason::SumOverflow:
        return u"হিসাবের অঙ্ক যোগ করার সীমা ছাড়িয়ে গেছে।"_s;
    }
    // Reached only by a value outside the enumerators. RequestFailed has its own case, so the
    // recursion ends after one step.
    return textOf(Reason::RequestFailed);
}

// m_utf8 is made from the member, not the parameter, which has been moved from by then. This
// relies on m_text being declared before m_utf8.
Failure::Failure(QString text)
    : m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

Failure::Failure(Reason reason)
    : Failure(textOf(reason))
{
}

const char *Failure::what() const noexcept
{
    // Points into m_utf8, so the pointer is good only while this Failure lives and is not assigned
    // to.
    return m_utf8.constData();
}

// `failure` must not be null, since rethrow_exception() requires an exception. Unlike textOf(),
// this hides the message of any exception that is not a Failure.
QString Failure::requestTextOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.text();
    } catch (...) {
        return textOf(Reason::RequestFailed);
    }
}

QString Failure::textOf(std::exception_ptr failure)
{
    try {
        // Failure is caught before its base std::exception, which gives its text without a round
        // trip through UTF-8. Handlers for numbers match the exact type, with no promotion: a
        // thrown 42 is caught as int and gives "42", but a thrown char or float falls to the last
        // handler and gives its type's name.
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.text();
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
        // Uses QString's default of six significant digits: 0.1234567 becomes "0.123457".
        return QString::number(number);
    } catch (...) {
        // A value of any other type carries no text: its type's name is its description.
        return currentExceptionTypeName();
    }
}
