/*
 * Maps an error number to a fixed message through one switch and keeps no state. Several numbers
 * share a text, so the number cannot be recovered from the message.
 */
#include "error_text.h"

namespace saver {

std::string RunTimeErrorText(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 55: return "File already open";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 321: return "Invalid file format";
    case 380: return "Invalid property value";
    case 480: return "Can't create AutoRedraw image";
    case 481: return "Invalid picture";
    case 20001: return "Could not open file";
    // 20003 lies inside this range but is a read failure, so it has its own case below.
    case 20002: case 20004: case 20005: case 20006: return "Error allocating memory";
    case 20003: return "Error reading file";
    case 20007: case 20008: case 20009: return "Error in GIF file";
    case 20010: return "Bad file header";
    case 20011: return "Could not find bitmap in file";
    case 20012: return "Could not create palette";
    case 20013: return "File type not supported";
    case 20014: return "Could not load the JPEG decoder";
    case 20015: return "Unsupported TIFF compression method";
    // Zero and negative numbers end here too. The result is never empty, so a caller has to know
    // from the number, not from the text, whether there was an error.
    default: return "Application-defined or object-defined error";
  }
}

}  // namespace saver
