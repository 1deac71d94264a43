#pragma once
// The declaration scanner: walks a unit's tokens with a stack of scopes (file, namespace, class, extern block,
// function body, block) and records every declaration as an entry with its kind, name, host, type and
// argument texts, exact ranges and access, plus the locals and parameters of each function with the block they
// live in. It is tolerant: unbalanced or half-typed code closes scopes early instead of swallowing the file.
#include "FileUnit.h"

// Fills unit.entries and unit.includes (unresolved) from the unit's text and its tokens.
// Returns false when the stop word ended the scan.
bool ScanDeclarations(TFileUnit& unit, std::string_view text, const TTokenizedText& tokens, const int* stopWord);

// "( int  a ,char*b )" style token ranges are joined with the spacing this library uses in its texts.
std::string JoinTokens(std::string_view text, const std::vector<TToken>& tokens, size_t from, size_t to);
