#pragma once
// Set while an editor asks its highlighter for an attribute outside painting: the highlighter's symbol lookup
// then answers 5 ("cannot say") instead of asking the parser.
#include <atomic>

extern std::atomic<bool> SymbolLookupSuspended;
