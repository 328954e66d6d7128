#pragma once
// The name of the user running the program.

#include <QString>

/// The login name of the account the program runs under (the system's user database);
/// the USER or LOGNAME variable when the account has no entry there; the empty text
/// when neither is known. New projects name this person responsible by default.
QString GetWindowsUserName();
