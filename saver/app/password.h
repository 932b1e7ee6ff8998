#pragma once
// The exit password, kept as an Argon2id hash in libsodium's text form ("$argon2id$v=19$m=...").
// The clear text lives only for the moment of hashing or checking and is wiped afterwards.
// A stored value that cannot be used (a damaged hash, a digit form without one whole character)
// fails closed: no text matches it, until a new password is set.
#include <string>
#include <string_view>

namespace saver {

struct Settings;

// True when a value is stored, a damaged one included.
bool PasswordIsSet(const Settings& settings);
// True when the stored value is there but unusable.
bool PasswordIsDamaged(const Settings& settings);
// True when `text` is the stored password (exact: case and blanks count); with no password
// set, only the empty text matches; with a damaged one, nothing does.
bool PasswordMatches(const Settings& settings, std::string_view text);
// Stores a new salted hash of `text` (which also replaces a damaged value); the empty text
// clears the password.
void SetPassword(Settings& settings, std::string_view text);

struct StoredPassword {
  std::string value;  // what `PlayLength` is to hold: the hash, or a damaged value as it was
  bool damaged = false;
  bool fromDigitForm = false;  // hashed just now from the old digit form
};

// Turns a `PlayLength` value into the held form: the hashed form is kept as it is, the old
// digit form (three decimal digits per character, a short group at the end ignored) is hashed
// now, the empty value is no password, and any other value is damaged.
StoredPassword ReadStoredPassword(std::string_view playLength);

}  // namespace saver
