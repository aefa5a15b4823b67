// File types: a signed number that stands for a file's extension.
#pragma once

#include <cstdint>

constexpr int TYPE_FOLDER = -2;
constexpr int TYPE_ALL = -1;
constexpr int TYPE_NONE = 0;
constexpr int TYPE_BGL = 1;
constexpr int TYPE_BMP = 12;
constexpr int TYPE_AIR = 15;
constexpr int TYPE_CONFIG = 36;
constexpr int TYPE_FLIGHT = 39;
constexpr int TYPE_TXT = 41;
constexpr int TYPE_FX = 47;
constexpr int TYPE_XML = 51;
constexpr int TYPE_CAB = 52;
constexpr int TYPE_DDS = 65;
constexpr int TYPE_QzSAVE = 66;
constexpr int TYPE_SPB = 67;
// Built-in types are 0 to 72; registered ones follow.
constexpr int FILE_TYPES_BUILTIN = 73;

const char* get_file_extension(int type);
int find_file_extension(int type, char* buffer, std::uint32_t size);
// Both upper-case `extension` in place.
int file_type_from_extension(char* extension, int* type);
int file_type_register_extension(char* extension, int* type);
void file_types_free();
