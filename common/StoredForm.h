#pragma once
// How the model's files store things: element texts and attribute values, paths relative to the file's
// folder, version texts, and the line ends of the project and group files. One set of rules for the project,
// group and build-configuration writers and readers.
#include <cstddef>
#include <string>
#include <string_view>

// Project, group and configuration files larger than this are refused unread, as the XML library does.
constexpr size_t MaxModelFileBytes = 104857600;

// An element text as the writers put it between its tags: entity-encoded ('&' first). The parser lets a '^'
// hide the character after it, so a text ending in an unpaired '^' would swallow its end tag; a blank is put
// after any trailing '^' run, and the reader's trimming takes it off again.
std::string EncodeElementText(std::string_view text);
// An attribute value: entity-encoded. A '^' needs no guard there, as the closing quote follows it.
std::string EncodeAttribute(std::string_view text);

// Version texts compare as numbers, field by field between the dots ("10.0" is newer than "2.0", "2" equals
// "2.00"); a missing field counts as 0. So that a version this program cannot read is never taken for an
// older one, text after a field's number ranks above the bare number ("2.0a" > "2.0") and a field without a
// number above every number. <0, 0, >0 like strcmp.
int CompareVersion(std::string_view a, std::string_view b);

// The leading decimal digits of a text as a number (line numbers, positions); no digits give 0, more than
// an int holds give INT_MAX.
int LeadingNumber(std::string_view text);

// Every line feed becomes CR LF (the project and group files are CR LF text).
std::string ToCrLf(std::string_view text);
// Every CR LF becomes a line feed, as an XML reader ends lines: the readers' side of ToCrLf, so that a text with
// line breaks reads back as it was written, not with one more CR per save.
std::string FromCrLf(std::string text);
// Writes a project or group file: text (LF line ends) as CR LF text, to a temporary file renamed over path.
// False (and error set to the reason) when that fails, and for an empty path or a drive form, which names no file
// here.
bool WriteCrLfFile(const std::string& path, std::string_view text, std::string* error = nullptr);

// A path as a project or group file stores it, relative to baseDir (a native absolute folder): a file in
// baseDir is its bare name, one below it "sub/name", one elsewhere climbs with "../"; a drive form or any
// path that is not native absolute is stored whole. A relative form that would read back as something else (a
// drive form such as "a:b.c", blanks at either end) is stored so that it reads back as the same file ("./a:b.c").
std::string StoredPath(std::string_view baseDir, std::string_view path);
// The folder of a project or group file, as an absolute native path (a relative file name counts from the
// current folder): the base of the paths stored in the file.
std::string FolderOfFile(const std::string& file);
// A stored path read back: relative ones (either separator) are joined to baseDir and cleaned; a drive form
// ("C:\x") stays as written; other absolute paths are cleaned to the native form. A native one (see below) has
// '/' as its only separator.
std::string AbsoluteStoredPath(std::string_view baseDir, std::string_view stored, bool native = false);
// A backslash is a letter of a name here, but a separator in the paths that files written elsewhere store: an
// element that stores a path holding one says so with the attribute native="1", and is read as native.
bool NeedsNativeMark(std::string_view path);
