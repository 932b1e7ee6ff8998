#pragma once
// The exit password, kept as an Argon2id hash in libsodium's text form ("$argon2id$v=19$m=...").
// The clear text lives only for the moment of hashing or checking and is wiped afterwards.
#include <string>
#include <string_view>

namespace saver {

struct Settings;

bool PasswordIsSet(const Settings& settings);
// True when `text` is the stored password (exact: case and blanks count); with no password
// set, only the empty text matches.
bool PasswordMatches(const Settings& settings, std::string_view text);
// Stores a new salted hash of `text`; the empty text clears the password.
void SetPassword(Settings& settings, std::string_view text);

// Turns a `PlayLength` value into the held hash: the hashed form is kept as it is, the old
// digit form (three decimal digits per character, a short group at the end ignored) is hashed
// now, and anything else counts as no password (empty result).
std::string StoredPasswordFromSetting(std::string_view playLength);

}  // namespace saver
