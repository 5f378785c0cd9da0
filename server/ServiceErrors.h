// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

/// Why the service refuses a request, in the terms of the book and its
/// accounts; api/ alone turns each into an HTTP status.
enum class Failure {
    Invalid, // the request's fields break a rule
    Unauthorised, // no valid session, or wrong credentials
    Forbidden, // the caller may not do this
    NotFound, // no such entry, account or endpoint
    NotAllowed, // the endpoint does not take this method
    Conflict, // the record changed meanwhile, or the name is taken
    Throttled, // too many failed sign-ins
};

/// A refusal: its kind and the Bengali text a bookkeeper reads in the client.
class DomainError : public std::runtime_error
{
public:
    DomainError(Failure failure, const std::string &text)
        : std::runtime_error(text)
        , m_failure(failure)
    {
    }
    [[nodiscard]] Failure failure() const { return m_failure; }

private:
    Failure m_failure;
};

/// Every text the service answers with, in one place.
namespace texts {
inline constexpr const char *unreadableRequest = "অনুরোধটি পড়া যায়নি। আবার চেষ্টা করুন।";
inline constexpr const char *missingMember = "অনুরোধে প্রয়োজনীয় তথ্য নেই বা ভুল আছে।";
inline constexpr const char *tooLarge = "অনুরোধটি অনেক বড়।";
inline constexpr const char *unknownEndpoint = "এমন কোনো ঠিকানা নেই।";
inline constexpr const char *wrongMethod = "এই ঠিকানায় এভাবে অনুরোধ করা যায় না।";
inline constexpr const char *foreignOrigin = "অনুরোধটি অনুমোদিত ঠিকানা থেকে আসেনি।";
inline constexpr const char *internal = "সার্ভারে একটি সমস্যা হয়েছে। আবার চেষ্টা করুন।";
inline constexpr const char *headerTooLarge = "অনুরোধের হেডার অনেক বড়।";
inline constexpr const char *unsupportedEncoding = "অনুরোধটি সংকুচিত বা অজানা এনকোডিংয়ে পাঠানো হয়েছে।";
inline constexpr const char *serverBusy = "সার্ভার এখন ব্যস্ত। একটু পরে আবার চেষ্টা করুন।";

inline constexpr const char *wrongCredentials = "ইউজারনেম বা পাসওয়ার্ড সঠিক নয়।";
inline constexpr const char *accountOff = "এই অ্যাকাউন্টটি বন্ধ করা আছে। অ্যাডমিনের সঙ্গে যোগাযোগ করুন।";
inline constexpr const char *tooManyAttempts = "অনেকবার ভুল চেষ্টা হয়েছে। কয়েক মিনিট পরে আবার চেষ্টা করুন।";
inline constexpr const char *sessionEnded = "সেশন শেষ হয়ে গেছে। আবার সাইন ইন করুন।";
inline constexpr const char *noPermission = "এই কাজের অনুমতি আপনার নেই।";
inline constexpr const char *mustChangePassword = "আগে পাসওয়ার্ড পরিবর্তন করুন।";
inline constexpr const char *wrongCurrentPassword = "বর্তমান পাসওয়ার্ড সঠিক নয়।";
inline constexpr const char *passwordTooShort = "পাসওয়ার্ড অন্তত ১২ অক্ষরের হতে হবে।";
inline constexpr const char *samePassword = "নতুন পাসওয়ার্ড বর্তমান পাসওয়ার্ড থেকে আলাদা হতে হবে।";
inline constexpr const char *passwordTooLong = "পাসওয়ার্ড ২৫৬ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *badUserName
    = "ইউজারনেমে শুধু ইংরেজি অক্ষর, সংখ্যা, '.', '_' বা '-' থাকতে পারে (১ থেকে ৬৪ অক্ষর)।";
inline constexpr const char *userNameTaken = "এই ইউজারনেমে আগে থেকেই একটি অ্যাকাউন্ট আছে।";
inline constexpr const char *badRole = "ভূমিকা হিসাবরক্ষক বা অ্যাডমিন হতে হবে।";
inline constexpr const char *accountNotFound = "অ্যাকাউন্টটি পাওয়া যায়নি।";
inline constexpr const char *onlyAccountantsSwitch = "শুধু হিসাবরক্ষকের অ্যাকাউন্ট চালু বা বন্ধ করা যায়।";
inline constexpr const char *ownPasswordReset
    = "নিজের পাসওয়ার্ড রিসেট করা যায় না। পাসওয়ার্ড পরিবর্তন থেকে নতুন পাসওয়ার্ড দিন।";

inline constexpr const char *badAmount = "শূন্যের বেশি সঠিক পরিমাণ লিখুন";
inline constexpr const char *noTitle = "বিবরণ লিখুন";
inline constexpr const char *titleTooLong = "বিবরণ ১২০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *titleControl = "বিবরণে ট্যাব আর নতুন লাইন ছাড়া অন্য কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।";
inline constexpr const char *notesTooLong = "অতিরিক্ত বিবরণ ৫০০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *reasonTooLong = "কারণ ৫০০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *badDay = "সঠিক তারিখ দিন।";
inline constexpr const char *futureDay = "আজকের পরের তারিখে এন্ট্রি করা যায় না।";
inline constexpr const char *dayTooEarly = "২০০০ সালের আগের তারিখে এন্ট্রি করা যায় না।";
inline constexpr const char *badKind = "ধরন আয় বা খরচ হতে হবে।";
inline constexpr const char *kindFixed = "এন্ট্রির ধরন বদলানো যায় না।";
inline constexpr const char *badRequestId = "অনুরোধের পরিচয় সঠিক নয়।";
inline constexpr const char *requestIdUsed
    = "এই অনুরোধে আগেই অন্য তথ্য দিয়ে একটি এন্ট্রি তৈরি হয়েছে। তালিকা আবার দেখে নিয়ে এন্ট্রিটি সম্পাদনা করুন।";
inline constexpr const char *entryNotFound = "এন্ট্রিটি পাওয়া যায়নি।";
inline constexpr const char *entryChanged = "এন্ট্রিটি এর মধ্যে অন্য কেউ পরিবর্তন করেছেন। তালিকা আবার দেখে নিয়ে চেষ্টা করুন।";
inline constexpr const char *unknownAction = "এমন কোনো কাজের ধরন নেই।";
inline constexpr const char *notAwaitingReview = "শুধু অনুমোদন বাকি বা বাতিল হওয়া খরচ অনুমোদন বা বাতিল করা যায়।";

inline constexpr const char *noHeadName = "খাতের নাম লিখুন";
inline constexpr const char *headNameTooLong = "খাতের নাম ৬০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *headNameControl = "খাতের নামে কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।";
inline constexpr const char *headNameTaken = "এই নামে আগে থেকেই একটি খাত আছে।";
inline constexpr const char *badHeadKind = "খাতের ধরন আয়, খরচ বা দুটোই হতে হবে।";
inline constexpr const char *badHeadOrder = "খাতের ক্রম একটি পূর্ণসংখ্যা হতে হবে।";
inline constexpr const char *headNotFound = "খাতটি পাওয়া যায়নি।";
inline constexpr const char *headOff = "এই খাতটি বন্ধ করা আছে। অন্য খাত বেছে নিন।";
inline constexpr const char *headKindMismatch = "এই খাতে এই ধরনের এন্ট্রি রাখা যায় না।";
inline constexpr const char *headKindInUse = "এই খাতে অন্য ধরনের এন্ট্রি আছে, তাই খাতের ধরন এভাবে বদলানো যায় না।";
inline constexpr const char *badFiscalYear = "অর্থবছর সঠিক নয়।";
inline constexpr const char *badBudget = "বাজেটের সঠিক পরিমাণ লিখুন (০ লিখলে বাজেট মুছে যায়)";
// Closing the book: %1 is a day as the client shows it ("৩০ নভে, ২০২৬"), %2 a count in Bengali digits.
inline constexpr const char *dayClosed
    = "হিসাব %1 পর্যন্ত বন্ধ করা আছে। বন্ধ দিনের কোনো এন্ট্রি তৈরি, সম্পাদনা, মুছে ফেলা, অনুমোদন বা বাতিল করা যায় না।";
inline constexpr const char *closeBadDay = "হিসাব বন্ধ করার সঠিক তারিখ দিন।";
inline constexpr const char *closeFutureDay = "আজকের পরের তারিখ পর্যন্ত হিসাব বন্ধ করা যায় না।";
inline constexpr const char *closeNotLater = "হিসাব আগেই %1 পর্যন্ত বন্ধ করা আছে। এর পরের একটি তারিখ দিন।";
inline constexpr const char *closePending
    = "%1 পর্যন্ত %2টি খরচের অনুমোদন বাকি। আগে সেগুলো অনুমোদন বা বাতিল করুন, তারপর হিসাব বন্ধ করুন।";
inline constexpr const char *nothingClosed = "হিসাব এখন কোনো দিন পর্যন্ত বন্ধ নেই।";
inline constexpr const char *reopenNotEarlier = "হিসাব %1 পর্যন্ত বন্ধ আছে। আবার খুলতে এর আগের একটি তারিখ দিন।";
inline constexpr const char *noReopenReason = "হিসাব আবার খোলার কারণ লিখুন।";
inline constexpr const char *noOrganisationName = "প্রতিষ্ঠানের নাম লিখুন";
inline constexpr const char *organisationNameTooLong = "প্রতিষ্ঠানের নাম ১২০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *organisationNameControl
    = "প্রতিষ্ঠানের নাম এক লাইনের হতে হবে, কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।";
inline constexpr const char *organisationAddressTooLong = "ঠিকানা ৩০০ অক্ষরের বেশি হতে পারে না।";
inline constexpr const char *organisationAddressControl = "ঠিকানায় নতুন লাইন ছাড়া অন্য কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।";
} // namespace texts

} // namespace velmora
