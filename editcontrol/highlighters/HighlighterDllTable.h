#pragma once
/* The interface between the IDE and a highlighter library: the entry table that CreateHighlighter returns and
 * the symbol-lookup cell. Every slot is pointer-sized (a 64-bit C struct); the functions take no instance, so
 * one loaded library holds one scanner that every highlighter object over it drives. */
#include <stdint.h>

#ifdef __cplusplus
#include <atomic>
extern "C" {
#endif

/* Asks the code-intelligence service for the class of a word: line (from 1), column (from 1, in bytes) and
 * length of the word in the file being painted. 5 means that no answer could be had. */
typedef int (*TSymbolLookupCallback)(int line, int column, int length);

typedef struct THighlighterDllTable {
    const char* Name; /* the language name; "C/C++" in it marks C/C++ sources */
    uint16_t Version; /* major version in the high byte, minor in the low byte */
    const char* Author;
    const char* Description;
    void* Reserved1;
    void* Reserved2;
    /* With a null buffer: the length L of the sample text; else copies the text and a zero into L+1 bytes. */
    int (*GetSampleSource)(char* buffer);
    void* Reserved3;
    int (*GetTokenKindCount)(void);
    /* The line without its line break, zero-terminated; the index counts from 0. */
    void (*SetLine)(const char* line, int lineIndex);
    int (*GetEol)(void);           /* only the low 8 bits count */
    int (*GetToken)(char* buffer); /* like GetSampleSource, for the current token */
    int (*GetTokenKind)(void);     /* 0 .. n */
    int (*GetTokenPos)(void);      /* in bytes from 0 */
    void (*Next)(void);
    void* (*GetRange)(void);
    void (*SetRange)(void* range);
    void (*ResetRange)(void);
} THighlighterDllTable;

#ifdef __cplusplus
}
#include <cstddef>
/* Every slot is 8 bytes wide: twice the offsets of the 32-bit layout. */
static_assert(offsetof(THighlighterDllTable, Version) == 8 && offsetof(THighlighterDllTable, Author) == 16 &&
              offsetof(THighlighterDllTable, GetSampleSource) == 48 &&
              offsetof(THighlighterDllTable, GetTokenKindCount) == 64 && offsetof(THighlighterDllTable, Next) == 112 &&
              offsetof(THighlighterDllTable, ResetRange) == 136 && sizeof(THighlighterDllTable) == 144);
/* The cell is written by the parser thread and read while painting, hence atomic. */
using TSymbolLookupCell = std::atomic<TSymbolLookupCallback>;
static_assert(sizeof(TSymbolLookupCell) == sizeof(void*) && std::atomic<TSymbolLookupCallback>::is_always_lock_free);
#endif

/* The library's one export: reserved is 0, module the library's own handle, symbolCell the address of the
 * process-wide symbol-lookup cell. Returns the table, which stays valid until the module is freed, or null. */
typedef const THighlighterDllTable* (*TCreateHighlighterFunc)(void* reserved, void* module, void* symbolCell);
