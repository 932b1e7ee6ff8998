/*
 * Turns an MCI error number into the English sentence that describes it, through one switch that
 * holds no state. Numbers without a case give null instead of a general text, so the caller has to
 * handle that result.
 */
#include "mci_errors.h"

namespace mmsystem::detail {

// The result points to a string literal, which lives as long as the program, so the caller must
// neither free nor change it. The parameter is a plain integer, not the enum, so a number from
// anywhere can be passed, and a compiler will not point out an enumerator that lacks a case here.
const char* McIErrorText(uint32_t error) {
  switch (error) {
    case kMciInvalidDeviceId: return "Invalid MCI device ID. Use the ID returned when opening the MCI device.";
    case kMciUnrecognizedKeyword: return "The driver cannot recognize the specified command parameter.";
    case kMciUnrecognizedCommand: return "The driver cannot recognize the specified command.";
    case kMciHardware: return "There is a problem with your media device. Make sure it is working correctly or contact the device manufacturer.";
    case kMciInvalidDeviceName: return "The specified device is not open or is not recognized by MCI.";
    case kMciOutOfMemory: return "Not enough memory available for this task. Quit one or more applications to increase available memory, and then try again.";
    // Close in wording to kMciDuplicateAlias but a separate number: here a device name collides
    // with an alias in use, there the alias itself is taken.
    case kMciDeviceOpen: return "The device name is already being used as an alias by this application. Use a unique alias.";
    case kMciCannotLoadDriver: return "There is an undetectable problem in loading the specified device driver.";
    // ParseCommand reports this for an empty or all-blank string; a lone verb gets
    // kMciMissingDeviceName instead.
    case kMciMissingCommandString: return "No command was specified.";
    case kMciParamOverflow: return "The output string was too large to fit in the return buffer. Increase the size of the buffer.";
    case kMciMissingStringArgument: return "The specified command requires a character-string parameter. Please provide one.";
    case kMciBadInteger: return "The specified integer is invalid for this command.";
    case kMciMissingParameter: return "The specified command requires a parameter. Please supply one.";
    case kMciUnsupportedFunction: return "The MCI device you are using does not support the specified command.";
    case kMciFileNotFound: return "Cannot find the specified file. Make sure the path and filename are correct.";
    case kMciDeviceNotReady: return "The device driver is not ready.";
    case kMciInternal: return "A problem occurred in initializing MCI. Try restarting Windows.";
    case kMciExtensionNotFound: return "Cannot determine the device type from the given filename extension.";
    case kMciOutOfRange: return "The specified parameter is out of range for the specified command.";
    case kMciDeviceTypeRequired: return "Cannot find the specified device. Make sure it is installed or that the device name is spelled correctly.";
    case kMciDuplicateAlias: return "The specified alias is already being used in this application. Use a unique alias.";
    case kMciBadConstant: return "The specified parameter is invalid for this command.";
    case kMciMissingDeviceName: return "The specified command requires an alias, file, driver, or device name. Please supply one.";
    case kMciBadTimeFormat: return "The specified value for the time format is invalid. Refer to the MCI documentation for valid formats.";
    // Comes from SplitCommand when the string ends inside quotes, as in: open "a.mid
    case kMciNoClosingQuote: return "A closing double-quotation mark is missing from the parameter value. Please supply one.";
    case kMciInvalidFile: return "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the correct format.";
    // Comes from SplitCommand when a closing quote is followed directly by something other than a
    // blank, as in: open "a.mid"x
    case kMciExtraCharacters: return "Cannot specify extra characters after a string enclosed in quotation marks.";
    case kMciDeviceNotInstalled: return "The specified device is not installed on the system. Use the Drivers option in Control Panel to install the device.";
    // Reached by kMciOk as well as by the gaps in the numbering: both 0 and 258 give null.
    default: return nullptr;
  }
}

}  // namespace mmsystem::detail
