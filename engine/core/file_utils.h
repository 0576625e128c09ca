// File utilities of the engine and the layers above it: the program folder
// and paths under it, whole-file reading and writing, file-name pieces,
// existence tests, creating a folder path, ASCII lower-casing that leaves
// double-byte characters alone. Texts are GBK; paths may use either
// separator.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The program folder, ending with a separator.
std::string GetExeDir();
// The program folder + name.
std::string GetExePath(const std::string& name);

// Every "/" of the path becomes "\" (the caller's text is changed). The
// file's bytes, or none for an empty path or a file that cannot be opened
// (logged to the daily log as "文件<path> 打开失败!").
std::optional<std::string> ReadWholeFile(std::string& path);
// Every "/" of the path becomes "\"; creates or truncates the file and
// writes the block. 1 when the block was written, else 0 (an empty block
// gives 0).
int WriteWholeFile(std::string& path, const void* data, std::size_t size);

// "A".."Z" become "a".."z"; both bytes of a double-byte character stay.
void LowerCaseAscii(char* text);
void LowerCaseAscii(std::string& text);

// The extension with its dot, lower-cased (".png"); empty when there is none.
std::string GetFileExtLower(const std::string& path);
// The file name without folder and extension, case kept.
std::string GetFileBaseName(const std::string& path);
// The file name with its extension; only the extension is lower-cased.
std::string GetFileNameLower(const std::string& path);

// Whether a file or folder of that path exists; a last component with "*"
// or "?" is a pattern that must match at least one entry.
bool PathExists(const std::string& path);
bool ExeFileExists(const std::string& name);

// Checks (create 0) or creates (create 1) each level of a folder path from
// the shortest; the part before the first separator is never made. 1 when
// every level exists or was made; 0 at the first missing level (create 0)
// or the first that cannot be made (create 1, after the box
// "Build   Directory<level>   Fail!").
int CreateDirectoryPath(const std::string& path, int create);

// The decimal value of the text's leading blanks, sign and digits, 0 when
// there are none; a value beyond 32 bits gives the nearest 32-bit limit.
int TextToInt(const char* text);
