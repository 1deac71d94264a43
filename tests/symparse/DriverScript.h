#pragma once
// Drives the parser library through its 29 exports, as the IDE binds them, from a small script, and prints
// every answer as text. Used by the golden tests and by the symparse_driver program.
//
// Script lines (paths relative to the script's folder; '#' starts a comment line):
//   parse FILE [DEPTH]               Parse with an option whose include depth is DEPTH (default 4)
//   tree FILE [SORT]                 GetSerializedEntries, each entry with GetLineColumn, GetEntryScope,
//                                    GetDisplayType and GetEntryText
//   scopes FILE                      GetScopeEntries
//   allscopes                        GetAllScopeEntries
//   project FILE...                  GetProjectEntries over those files (IsProjectFile checked for each)
//   projectfile FILE                 GetProjectEntriesOfFile
//   members FILE LINE COL HOST       GetMembersByHostName (HOST up to the line end)
//   params FILE LINE COL HOST NAME   GetParametersByFuncName ("-" for no host)
//   tokens FILE LINE COL MAX WORD    GetRecentTokens
//   choose WORD                      ResortRecentToken with entry 0
//   hover FILE LINE COL WORD         GetRecentEntryText
//   find def|decl|ref FILE LINE COL WORD
//                                    the IDE's jump: the scope around the place and the entry of the word,
//                                    then FindDefinition, FindDeclaration or FindReference
//   projdef NAME KIND HOST FILE...   FindProjectDefinition ("-" for no host)
//   deps FILE                        GetFileDependency
//   symbol FILE LINE COL LEN         FindSymbol
//   clear                            ClearAllSymbols
#include <string>

// Loads the library, runs the script and returns the printed answers; error describes a failure to load.
bool RunDriverScript(const std::string& library, const std::string& scriptPath, std::string& output,
                     std::string& error);
