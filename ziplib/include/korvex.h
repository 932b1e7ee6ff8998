#ifndef KORVEX_H
#define KORVEX_H
/*
 * KORVEX: lists, tests and extracts ZIP archives (stored, shrunk, imploded, deflated) and builds,
 * recognises and unpacks self-extracting files. A plain C interface: every export is named in
 * capitals and takes fixed-width integers, NUL-terminated UTF-8 paths and caller-owned records.
 *
 * Results: 0 for success, small negative codes for failures (KORVEX_E_* below), or counts and
 * sizes for the exports that return them. The library shows nothing itself; it reports through
 * the callbacks the host installs and through WM_COMMAND messages of platform/user.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KORVEX_API __attribute__((visibility("default")))
#define KORVEX_PACKED __attribute__((packed))
#else
#define KORVEX_API
#define KORVEX_PACKED
#endif

/* The open-directory cursor and the description of its current entry (228 bytes). */
typedef struct KORVEX_PACKED ZipEntryRec {
  uint32_t Buffer;         /* library handle of the directory buffer; 0 = cursor closed */
  uint16_t BufferSize;     /* size of that buffer; 64000 = streaming mode */
  uint16_t BufferPos;      /* offset of the next directory entry in it */
  uint32_t FileDateTime;   /* DOS time in the low word, DOS date in the high word */
  int32_t Size;            /* uncompressed size */
  int32_t CompressedSize;  /* compressed size */
  int32_t HeaderOffset;    /* offset of the local header from the start of the archive */
  char FileName[201];      /* at most 200 characters, NUL-terminated, separators as '/' */
  uint16_t Method;         /* compression method */
  uint8_t Attributes;      /* DOS attribute byte for entries made on DOS, else 0 */
} ZipEntryRec;

#define KORVEX_USER_DATA_SIZE 275

/* The last 377 bytes of a self-extracting file. */
typedef struct KORVEX_PACKED SelfExtractTrailer {
  uint8_t Signature[9];  /* 5, 0x02 0x03 0x03 0x05 0x05, then three zero bytes */
  uint8_t UserData[KORVEX_USER_DATA_SIZE];
  uint8_t Reserved[81];
  int32_t ArchiveStart;  /* file position of the first byte of the embedded archive */
  int32_t ArchiveEnd;    /* file position just past its last byte */
  int32_t UnpackedSize;  /* sum of the entries' uncompressed sizes */
} SelfExtractTrailer;

#ifdef __cplusplus
static_assert(sizeof(ZipEntryRec) == 228, "ZipEntryRec is 228 bytes");
static_assert(__builtin_offsetof(ZipEntryRec, BufferSize) == 4, "BufferSize at 4");
static_assert(__builtin_offsetof(ZipEntryRec, BufferPos) == 6, "BufferPos at 6");
static_assert(__builtin_offsetof(ZipEntryRec, FileDateTime) == 8, "FileDateTime at 8");
static_assert(__builtin_offsetof(ZipEntryRec, Size) == 12, "Size at 12");
static_assert(__builtin_offsetof(ZipEntryRec, CompressedSize) == 16, "CompressedSize at 16");
static_assert(__builtin_offsetof(ZipEntryRec, HeaderOffset) == 20, "HeaderOffset at 20");
static_assert(__builtin_offsetof(ZipEntryRec, FileName) == 24, "FileName at 24");
static_assert(__builtin_offsetof(ZipEntryRec, Method) == 225, "Method at 225");
static_assert(__builtin_offsetof(ZipEntryRec, Attributes) == 227, "Attributes at 227");
static_assert(sizeof(SelfExtractTrailer) == 377, "SelfExtractTrailer is 377 bytes");
static_assert(__builtin_offsetof(SelfExtractTrailer, UserData) == 9, "UserData at 9");
static_assert(__builtin_offsetof(SelfExtractTrailer, Reserved) == 284, "Reserved at 284");
static_assert(__builtin_offsetof(SelfExtractTrailer, ArchiveStart) == 365, "ArchiveStart at 365");
static_assert(__builtin_offsetof(SelfExtractTrailer, ArchiveEnd) == 369, "ArchiveEnd at 369");
static_assert(__builtin_offsetof(SelfExtractTrailer, UnpackedSize) == 373, "UnpackedSize at 373");
#else
_Static_assert(sizeof(ZipEntryRec) == 228, "ZipEntryRec is 228 bytes");
_Static_assert(sizeof(SelfExtractTrailer) == 377, "SelfExtractTrailer is 377 bytes");
#endif

/* Callbacks. Total and Written are the entry's uncompressed size (0x7FFFFFFF when deferred to
 * a data descriptor) and the bytes of the block just written; (-2, -2) announces the created
 * output, (-1, -1) the end of an entry. A question answers 0 overwrite, 1 skip, 2 overwrite all,
 * 3 abort. */
typedef void (*ZipReportProc)(int32_t Total, int32_t Written);
typedef void (*ZipReportFunc)(const char* Name, ZipEntryRec* Rec, int32_t Total, int32_t Written);
typedef uint8_t (*ZipQuestionFunc)(const char* Name, ZipEntryRec* Rec);

/* Result codes. */
#define KORVEX_OK 0
#define KORVEX_E_BAD_BLOCK_HEADER 1 /* UNZIPFILE: invalid dynamic deflate block header */
#define KORVEX_E_CRC (-1)           /* UNZIPFILE: CRC differs; GETZIPINFO: not an archive */
#define KORVEX_E_CREATE (-2)        /* output cannot be created or written */
#define KORVEX_E_READ (-3)          /* archive cannot be opened or read, or data ended early */
#define KORVEX_E_BAD_DATA (-4)      /* bad local header, corrupt data, bad directory */
#define KORVEX_E_CANCELLED (-5)
#define KORVEX_E_METHOD (-6)        /* method not decoded */
#define KORVEX_E_ENCRYPTED (-7)
#define KORVEX_E_NO_MORE (-8)       /* GETNEXTINZIP: no further entry */
#define KORVEX_E_BUSY (-9)          /* another extraction is running */
#define KORVEX_E_NOT_ZIP (-10)
#define KORVEX_E_NO_NAME (-11)
#define KORVEX_E_SFX_OPEN (-20)
#define KORVEX_E_SFX_CREATE (-30)   /* make: output not created; extract: no valid trailer */
#define KORVEX_E_SFX_NO_ZIP (-40)
#define KORVEX_E_SFX_EXISTS (-50)
#define KORVEX_E_SFX_TARGET (-60)
#define KORVEX_E_ABORTED (-100)     /* the question function answered 3 */
#define KORVEX_E_FIRST_ENTRY (-1000)

#define KORVEX_SUPPORTED_METHODS 0x143 /* stored, shrunk, imploded, deflated */

/* 1 */ KORVEX_API uint16_t GETUNZIPDLLVERSION(void);
/* 2 */ KORVEX_API int16_t GETFIRSTINZIP(const char* ZipName, int32_t Offset, int32_t EndPos, ZipEntryRec* Rec);
/* 3 */ KORVEX_API int16_t GETNEXTINZIP(ZipEntryRec* Rec);
/* 4 */ KORVEX_API int16_t CLOSEZIPFILE(ZipEntryRec* Rec);
/* 5 */ KORVEX_API uint8_t ISZIP(const char* ZipName, int32_t Offset);
/* 6 */ KORVEX_API int32_t GETSUPPORTEDMETHODS(void);
/* 7 */ KORVEX_API int16_t UNZIPFILE(const char* ZipName, const char* OutName, int32_t HeaderOffset, uint16_t Wnd, uint16_t Id);
/* 8 */ KORVEX_API int16_t SETZIPREPORT(ZipReportProc Proc);
/* 9 */ KORVEX_API int16_t SET_ZIPREPORT(ZipReportProc Proc);
/* 10 */ KORVEX_API int16_t SETZIPREPORTFUNC(ZipReportFunc Func);
/* 11 */ KORVEX_API int16_t SETZIPREC(const ZipEntryRec* Rec);
/* 12 */ KORVEX_API int16_t SETZIPQUESTIONFUNC(ZipQuestionFunc Func);
/* 13 */ KORVEX_API int32_t GETZIPARCHIVESIZE(const char* ZipName);
/* 14 */ KORVEX_API uint8_t ISZIPSELFEXTRACTFILE(const char* FileName, SelfExtractTrailer* Trailer);
/* 15 */ KORVEX_API int32_t MAKEZIPSELFEXTRACTARCHIVE(const char* StubName, const char* ZipName, const char* OutName, const uint8_t* UserData);
/* 16 */ KORVEX_API int32_t EXTRACTZIPFILEFROMSELF(const char* SelfName, const char* ZipName);
/* 17 */ KORVEX_API int32_t FILEUNZIP(int32_t Offset, int32_t EndPos, const char* Mask, const char* ZipName, const char* TargetDir, ZipReportFunc Report, ZipQuestionFunc Question);
/* 18 */ KORVEX_API int32_t UNZIP(const char* Mask, const char* ZipName, const char* TargetDir, ZipReportFunc Report, ZipQuestionFunc Question);
/* 19 */ KORVEX_API int32_t UNZIPSELF(const char* SelfName, const char* TargetDir, ZipReportFunc Report, ZipQuestionFunc Question);
/* 20 */ KORVEX_API int32_t GETZIPINFO(const char* ZipName, int32_t Offset, int32_t EndPos, ZipReportFunc Callback);
/* 21 */ KORVEX_API uint8_t SETRECURSEDIRS(uint8_t Recurse);
/* 22 */ KORVEX_API int16_t WEP(int16_t Param);

#ifdef __cplusplus
}
#endif
#endif
