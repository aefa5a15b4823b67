// Texture folders by id, and search paths: ordered lists of up to eight of
// them. An id's upper 20 bits are a generation, so an id kept past the
// release of its folder no longer names anything.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

constexpr std::uint32_t TEXTURE_PATH_MASK = 0xFFF;
constexpr int DEFAULT_TEXTURE_PATHS = 2;
constexpr std::uint32_t FE_SEARCH_PATH_MAX = 8;

class IFeSearchPath {
 public:
  virtual LONG AddRef() = 0;
  virtual LONG Release() = 0;
  virtual HRESULT AddDirectory(const char* path) = 0;
  virtual HRESULT AddDirectoryByID(std::uint32_t id) = 0;
  virtual std::uint32_t GetDirectoryCount() = 0;
  virtual HRESULT GetDirectory(std::uint32_t index, char* buffer, std::uint32_t size) = 0;
  virtual HRESULT GetDirectoryID(std::uint32_t index, std::uint32_t* id) = 0;

 protected:
  virtual ~IFeSearchPath() = default;
};

// The default texture folder name (slots 0 and 1 when the table is made).
void fe_set_texture_path_dir(const char* name);
const char* fe_texture_path_dir();

// (path, default slot): -1 adds or finds the folder with one reference; 0
// or 1 stores the path into that default slot. 0 when refused.
std::uint32_t add_texture_directory(const char* path, int default_slot);
bool fe_add_ref_texture_directory(std::uint32_t id);
bool fe_release_texture_directory(std::uint32_t id);
int fe_get_texture_directory(std::uint32_t id, char* buffer, std::uint32_t size);
HRESULT fe_create_search_path(IFeSearchPath** out);

// Makes the table with its two default slots when it is missing.
void fe_texture_directories_ensure();
// At shutdown.
void fe_texture_directories_free();
// For tests: the references of the slot an id names, -1 for an invalid id.
int fe_texture_directory_references(std::uint32_t id);
