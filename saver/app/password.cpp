// The exit password as an Argon2id hash (libsodium, interactive limits).
#include <app/password.h>
#include <app/settings.h>
#include <kernel/charset.h>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace saver {
namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

void initialiseSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

// A hash string libsodium can verify: its own prefix, a length it can hold, and a form it parses.
bool isHashForm(std::string_view value) {
  if (value.size() >= crypto_pwhash_STRBYTES || value.substr(0, kHashPrefix.size()) != kHashPrefix) return false;
  initialiseSodium();
  std::string text(value);
  return crypto_pwhash_str_needs_rehash(text.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool isDigitForm(std::string_view value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digit form's character codes are of the old Windows character set; the password typed
// here arrives as UTF-8, so the codes are turned into the same characters in UTF-8. Returns false
// for a code that names no character (0, above 255, or a gap of the code page).
bool decodeDigitForm(std::string_view digits, std::string& password) {
  for (std::size_t i = 0; i + 3 <= digits.size(); i += 3) {
    int code = (digits[i] - '0') * 100 + (digits[i + 1] - '0') * 10 + (digits[i + 2] - '0');
    if (code == 0 || code > 255) return false;
    const char32_t c = kernel::AnsiToUnicode(uint8_t(code));
    if (c == 0) return false;
    kernel::AppendUtf8(password, c);
  }
  return !password.empty();
}

std::string hashOf(std::string_view text) {
  initialiseSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::bad_alloc();  // libsodium fails only when it cannot get the memory it needs
  return hash;
}

}  // namespace

bool PasswordIsSet(const Settings& settings) {
  return !settings.PasswordHash.empty() || settings.PasswordDamaged;
}

bool PasswordIsDamaged(const Settings& settings) { return settings.PasswordDamaged; }

bool PasswordMatches(const Settings& settings, std::string_view text) {
  if (settings.PasswordDamaged) return false;
  if (!PasswordIsSet(settings)) return text.empty();
  initialiseSodium();
  return crypto_pwhash_str_verify(settings.PasswordHash.c_str(), text.data(), text.size()) == 0;
}

void SetPassword(Settings& settings, std::string_view text) {
  settings.PasswordHash = text.empty() ? std::string{} : hashOf(text);
  settings.PasswordDamaged = false;
}

StoredPassword ReadStoredPassword(std::string_view playLength) {
  StoredPassword stored;
  if (playLength.empty()) return stored;
  if (isHashForm(playLength)) {
    stored.value = std::string(playLength);
    return stored;
  }
  std::string password;
  if (isDigitForm(playLength) && decodeDigitForm(playLength, password)) {
    stored.value = hashOf(password);
    stored.fromDigitForm = true;
  } else {
    // Kept as it was, so that writing the settings back cannot turn it into "no password".
    stored.value = std::string(playLength);
    stored.damaged = true;
  }
  sodium_memzero(password.data(), password.size());
  return stored;
}

}  // namespace saver
