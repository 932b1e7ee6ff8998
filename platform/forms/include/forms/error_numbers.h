#pragma once
// The numbers of the run-time errors that the layers raise and the program's messages word.
namespace forms::err {

constexpr int IllegalFunctionCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int InternalError = 51;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyOpen = 55;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidFileFormat = 321;
constexpr int InvalidPropertyValue = 380;
constexpr int NoMemoryForPicture = 480;
constexpr int InvalidPicture = 481;
// The picture layer's load errors are 20001 to 20015.
constexpr int PictureFirst = 20001;
constexpr int PictureLast = 20015;

}  // namespace forms::err
