#pragma once
// Web addresses and documents opened with the desktop's default handler, and a readable
// name of the operating system.

#include <functional>

#include <QString>

/// Hands `target` (a web address or a file) to the desktop's default handler; no shell
/// is involved. Returns a code above 32 when the target was handed over, 0 otherwise;
/// callers need not test it. `viaBrowser` is accepted for the callers that pass it: the
/// default handler of a web address is the user's browser.
int OpenHyperlink(const QString& target, bool viaBrowser = false);

/// Replaces the desktop handler (tests); an empty function restores it. Returns the
/// previous one.
using HyperlinkOpener = std::function<bool(const QString& target)>;
HyperlinkOpener setHyperlinkOpener(HyperlinkOpener opener);

/// The name and version of the operating system, for example
/// "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64).  linux".
QString WindowsVersionText();
