// File names and paths of the C-style file API: names qualified by their
// type, paths split, built, checked and put in canonical form. Paths use '\'
// and are at most MAX_PATH (260) characters with the terminator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

int Real_GenerateFileName(char* buffer, std::uint32_t size, const char* name, int type);
int file_path_qualify(char* buffer, std::uint32_t size, const char* name, int type);
int file_path_split(const char* path, char* drive, std::uint32_t driveSize, char* folder, std::uint32_t folderSize,
                    char* name, std::uint32_t nameSize, int* type);
// `folder` and `name` may be string ids below 0x10000.
int file_path_make(char* buffer, const char* drive, const char* folder, const char* name, std::uint32_t size);
int file_path_normalize(const char* name, int type, int* length);
int file_name_validate(char* name, int count, int replace);

// Removes "." and ".." names by text; false when the result would not fit in
// `limit` characters with its terminator.
bool path_canonicalize(std::string_view path, std::string& out, std::size_t limit = 260);
// An absolute name: a drive ("X:") or two leading backslashes.
bool path_is_absolute(const char* name);

void path_join(std::string& out, const std::string& first, const std::string& second);
// Throws std::invalid_argument (with the second part as its text) for a
// second part that begins with '\' unless the first is exactly "\".
void path_join_strict(std::string& out, const std::string& first, const std::string& second);
void path_fix_case(std::string& out, const std::string& path);
// Natural order: numbers by value, letters without case. A strict weak order.
bool name_less_natural(std::string_view first, std::string_view second);

// Resolves a path through the virtual file system into `buffer`; the path
// as given when the system does not resolve it (result false). Paths that
// begin with two backslashes are copied and give true.
bool file_path_resolve(char* buffer, const char* path, std::uint32_t size);

// The virtual file system's answer for a path (set when it starts): true and
// the file-system path when the path is one of its entries.
using FILE_PATH_RESOLVER = bool (*)(const char* path, std::string& realPath);
void file_path_resolver_set(FILE_PATH_RESOLVER resolver);
