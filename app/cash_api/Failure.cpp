#include "Failure.h"

using namespace Qt::StringLiterals;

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
    return textOf(Reason::RequestFailed);
}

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
    return m_utf8.constData();
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &known) {
        return known.text();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (const QString &text) {
        return text;
    } catch (...) {
        return Failure::textOf(Failure::Reason::RequestFailed);
    }
}
