#pragma once

#include <QString>

#include <exception>

/// The text form of any failure, which every screen shows: an ApiFailure's
/// Bengali text, a RecordError's text, any other standard exception's what(),
/// a thrown text as it is, a thrown number in decimal, and for anything else
/// its type's name, the only description such a value carries.
[[nodiscard]] QString failureText(std::exception_ptr failure);
