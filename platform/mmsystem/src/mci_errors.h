/*
 * Defines the error numbers that the parser stores in plain uint32_t fields, and declares the
 * lookup of their texts.
 */
#pragma once
// MCI error numbers used by the command interpreter; their texts are in mci_errors.cpp.
#include <cstdint>

namespace mmsystem::detail {

// Unscoped with a uint32_t base, so a value converts to a uint32_t error field without a cast.
// Values are written out because the numbering has gaps, such as 270 to 273.
enum McIError : uint32_t {
  // Zero, so that "if (error)" tests for failure.
  kMciOk = 0,
  kMciInvalidDeviceId = 257,
  kMciUnrecognizedKeyword = 259,
  kMciUnrecognizedCommand = 261,
  kMciHardware = 262,
  kMciInvalidDeviceName = 263,
  kMciOutOfMemory = 264,
  kMciDeviceOpen = 265,
  kMciCannotLoadDriver = 266,
  kMciMissingCommandString = 267,
  kMciParamOverflow = 268,
  kMciMissingStringArgument = 269,
  kMciBadInteger = 270,
  kMciMissingParameter = 273,
  kMciUnsupportedFunction = 274,
  kMciFileNotFound = 275,
  kMciDeviceNotReady = 276,
  kMciInternal = 277,
  kMciExtensionNotFound = 281,
  kMciOutOfRange = 282,
  kMciDeviceTypeRequired = 287,
  kMciDuplicateAlias = 289,
  kMciBadConstant = 290,
  kMciMissingDeviceName = 292,
  kMciBadTimeFormat = 293,
  kMciNoClosingQuote = 294,
  kMciInvalidFile = 296,
  kMciExtraCharacters = 305,
  kMciDeviceNotInstalled = 306,
};

const char* McIErrorText(uint32_t error);

}  // namespace mmsystem::detail
