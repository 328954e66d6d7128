#pragma once
// The French text of an error a calculation library raised.
//
// The libraries describe their refusals in the words their interfaces have always had,
// several in English ("Sine Model Cannot Be Fitted: IG = 60, Tma = -2", "Invalid
// Counting Trafic"), the AASHTO design's in a French of its own ("Paramètre invalide:
// ECAS = -1", two blanks). Those words stay the libraries' (callers compare them); the
// user reads this text instead wherever a message shows the error.

#include <QString>

#include <optional>

namespace base {
class Error;
}

/// The user's text of a library error, a sentence without its final stop, the numbers in
/// the user's locale; nothing for an error that is not one of the libraries' refusals.
std::optional<QString> EngineErrorText(const base::Error& error);
