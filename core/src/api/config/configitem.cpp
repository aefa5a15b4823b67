// Typed configuration items over the configuration API: each item's text is
// read through the cached readers and written through the profile writer,
// typed numbers through their text forms.
#include "core/src/api/config/configitem.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/shell/globalsettings_iface.h"

namespace {

constexpr int READ_TEXT_SIZE = 1024;
constexpr int WRITE_TEXT_SIZE = 512;

bool is_true_text(const char* text) {
  if (string_compare_ignore_case(text, "FALSE") == 0 || string_compare_ignore_case(text, "NO") == 0 ||
      std::strcmp(text, "0") == 0)
    return false;
  // TRUE, YES, 1 and anything else, the empty text included.
  return true;
}

void* item_address(const CONFIG_ITEM* item, void* structure) {
  const std::uintptr_t var = static_cast<std::uintptr_t>(item->var);
  switch (item->base) {
    case 0:
    case 1: return reinterpret_cast<void*>(var);
    case CONFIG_BASE_GLOBALS: return reinterpret_cast<char*>(&GlobalSettings) + var;
    case CONFIG_BASE_STRUCTURE: return static_cast<char*>(structure) + var;
    default: return reinterpret_cast<void*>(var + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(item->base)));
  }
}

const char* enum_name_of(const CONFIG_ENUM* table, std::int32_t value) {
  if (!table || !table[0].name) return "";
  for (const CONFIG_ENUM* row = table; row->name; ++row)
    if (row->value == value) return row->name;
  return table[0].name;
}

std::int32_t load_width(const void* var, int bytes) {
  switch (bytes) {
    case 1: return *static_cast<const std::uint8_t*>(var);
    case 2: return *static_cast<const std::uint16_t*>(var);
    default: return *static_cast<const std::int32_t*>(var);
  }
}

void store_width(void* var, int bytes, std::uint32_t value) {
  switch (bytes) {
    case 1: *static_cast<std::uint8_t*>(var) = static_cast<std::uint8_t>(value); break;
    case 2: *static_cast<std::uint16_t*>(var) = static_cast<std::uint16_t>(value); break;
    default: *static_cast<std::uint32_t*>(var) = value; break;
  }
}

// Widths of the 8/16/32-bit families by their first type code.
int width_of(std::uint32_t type, std::uint32_t first) { return 1 << (type - first); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not accepted
}

int ascii_to_blob(const char* text, std::uint8_t* out, int length) {
  for (int i = 0; i < length; ++i) {
    const int hi = hex_value(text[2 * i]);
    const int lo = hi < 0 ? -1 : hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return -1;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return 0;
}

// An integer as the configuration readers take one (decimal, 0x hex or
// leading-zero octal); false for anything else.
bool parse_component(const char* text, long* out) {
  while (*text == ' ' || *text == '\t') ++text;
  long long v = 0;
  bool overflow = false;
  const char* end = text_scan_integer(text, 0, &v, &overflow);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (overflow || *end || v < LONG_MIN || v > LONG_MAX) return false;
  *out = static_cast<long>(v);
  return true;
}

// A hexadecimal number as "%x" scans one (blanks, a sign, an optional 0x),
// kept to 32 bits; false, and *out untouched, when none starts the text.
bool scan_hex(const char* text, unsigned* out) {
  long long v = 0;
  if (text_scan_integer(text, 16, &v) == text) return false;
  *out = static_cast<unsigned>(v);
  return true;
}

// The colour list R, G, B (, A) over the current bytes as defaults.
int read_colour(const char* text, std::uint8_t* bgra, int count) {
  static const char* const kNames[4] = {"Red", "Green", "Blue", "Alpha"};
  static const int kByte[4] = {2, 1, 0, 3};
  char copy[READ_TEXT_SIZE];
  string_copy_n(copy, text, sizeof copy);
  SUBSTRING parts[4] = {};
  parse_substrings(copy, parts, count);
  long values[4];
  for (int i = 0; i < count; ++i) {
    values[i] = bgra[kByte[i]];
    if (parts[i].length == 0) continue;
    parts[i].string[parts[i].length] = 0;
    if (!parse_component(parts[i].string, &values[i])) {
      OZV_ASSERT_MSG(false, "Error reading RGB color");
      return -1;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (values[i] < 0 || values[i] > 255) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Config %s is > 255, saturated to 255.", kNames[i]);
      values[i] = 255;
    }
    bgra[kByte[i]] = static_cast<std::uint8_t>(values[i]);
  }
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
int scan_format(const char* text, const char* format, void* var) { return std::sscanf(text, format, var); }
int print_format(char* out, int size, const char* format, std::int32_t value) {
  return std::snprintf(out, static_cast<std::size_t>(size), format, value);
}
#pragma GCC diagnostic pop

}  // namespace

int config_read(const char* section, const char* keyword, void* var, std::uint32_t type, CONFIG_VAR_TYPE_DATA arg,
                const char* file, int fileType) {
  if (type < CONFIG_ITEM_TYPE_CALLBACK || type > CONFIG_ITEM_TYPE_RGBA) return 0;
  if (!section || !keyword || !var) {
    OZV_ASSERT_MSG(false, "Null Section, Keyword, or Variable ptr passed to config_read");
    return -1;
  }
  if (!configuration_key_exists_private(section, keyword, file, fileType)) return -1;

  char text[READ_TEXT_SIZE];
  text[0] = 0;
  configuration_string_get_private(section, keyword, text, sizeof text, file, fileType);

  switch (type) {
    case CONFIG_ITEM_TYPE_CALLBACK:
      if (arg.callback) arg.callback(var, text, READ_TEXT_SIZE, 1);
      break;
    case CONFIG_ITEM_TYPE_STRING:
      if (arg.var_length > 0) string_copy_n(static_cast<char*>(var), text, arg.var_length);
      break;
    case CONFIG_ITEM_TYPE_INT8:
    case CONFIG_ITEM_TYPE_INT16:
    case CONFIG_ITEM_TYPE_INT32: {
      int value = load_width(var, width_of(type, CONFIG_ITEM_TYPE_INT8));
      configuration_int_get_private(section, keyword, &value, file, fileType);
      store_width(var, width_of(type, CONFIG_ITEM_TYPE_INT8), static_cast<std::uint32_t>(value));
      break;
    }
    case CONFIG_ITEM_TYPE_BOOL8:
    case CONFIG_ITEM_TYPE_BOOL16:
    case CONFIG_ITEM_TYPE_BOOL32:
      store_width(var, width_of(type, CONFIG_ITEM_TYPE_BOOL8), is_true_text(text) ? 1 : 0);
      break;
    case CONFIG_ITEM_TYPE_FLAG8:
    case CONFIG_ITEM_TYPE_FLAG16:
    case CONFIG_ITEM_TYPE_FLAG32: {
      const int width = width_of(type, CONFIG_ITEM_TYPE_FLAG8);
      std::uint32_t bits = static_cast<std::uint32_t>(load_width(var, width));
      bits = is_true_text(text) ? (bits | arg.mask) : (bits & ~arg.mask);
      store_width(var, width, bits);
      break;
    }
    case CONFIG_ITEM_TYPE_HEX8:
    case CONFIG_ITEM_TYPE_HEX16: {
      unsigned temp = 0xFFFFFFFFu;
      if (!scan_hex(text, &temp)) {
        OZV_ASSERT_MSG(false, "0 != sscanf (buf, \"%x\", &temp)");
        temp = 0xFFFFFFFFu;
      }
      store_width(var, width_of(type, CONFIG_ITEM_TYPE_HEX8), temp);
      break;
    }
    case CONFIG_ITEM_TYPE_HEX32:
      if (!scan_hex(text, static_cast<unsigned*>(var)))
        OZV_ASSERT_MSG(false, "0 != sscanf (buf, \"%x\", (UINT32 *)var)");
      break;
    case CONFIG_ITEM_TYPE_ENUM8:
    case CONFIG_ITEM_TYPE_ENUM16:
    case CONFIG_ITEM_TYPE_ENUM32:
      store_width(var, width_of(type, CONFIG_ITEM_TYPE_ENUM8),
                  static_cast<std::uint32_t>(config_enum_value_get(arg.enum_table, text)));
      break;
    case CONFIG_ITEM_TYPE_FLOAT: {
      double value = *static_cast<float*>(var);
      configuration_float_get_private(section, keyword, &value, file, fileType);
      *static_cast<float*>(var) = static_cast<float>(value);
      break;
    }
    case CONFIG_ITEM_TYPE_DOUBLE:
      configuration_float_get_private(section, keyword, static_cast<double*>(var), file, fileType);
      break;
    case CONFIG_ITEM_TYPE_INT_ARRAY:
      if (arg.count > 0)
        configuration_int_array_get_private(section, keyword, static_cast<int*>(var), arg.count, file, fileType);
      break;
    case CONFIG_ITEM_TYPE_FLOAT_ARRAY:
      if (arg.count > 0)
        configuration_float_array_get_private(section, keyword, static_cast<double*>(var), arg.count, file,
                                              fileType);
      break;
    case CONFIG_ITEM_TYPE_NUMBER:
      // The text form decides what is stored; a refused text leaves the value.
      ascii_to_binary(text, arg.number_type, var);
      break;
    case CONFIG_ITEM_TYPE_FORMAT:
      if (!arg.format_string || scan_format(text, arg.format_string, var) <= 0)
        OZV_ASSERT_MSG(false, "0 != sscanf (buf, var_type_data.format_string, var)");
      break;
    case CONFIG_ITEM_TYPE_BLOB:
      if (arg.var_length < 0 || 2 * static_cast<long long>(arg.var_length) + 1 > READ_TEXT_SIZE) {
        OZV_ASSERT_MSG(false, "CONFIG_ITEM_TYPE_BLOB: BLOB is too large to read");
        return -1;
      }
      if (ascii_to_blob(text, static_cast<std::uint8_t*>(var), arg.var_length) != 0) {
        OZV_ASSERT_MSG(false, "(err = ascii_to_blob(buf, var, var_type_data.var_length)) == 0x00000000");
        return -1;
      }
      break;
    case CONFIG_ITEM_TYPE_GUID:
      String_To_GUID128(static_cast<GUID*>(var), text);
      break;
    case CONFIG_ITEM_TYPE_RGB:
    case CONFIG_ITEM_TYPE_RGBA:
      return read_colour(text, static_cast<std::uint8_t*>(var), type == CONFIG_ITEM_TYPE_RGB ? 3 : 4);
  }
  return 0;
}

int config_write(const char* section, const char* keyword, const void* var, std::uint32_t type,
                 CONFIG_VAR_TYPE_DATA arg, const char* file, int fileType) {
  if (type < CONFIG_ITEM_TYPE_CALLBACK || type > CONFIG_ITEM_TYPE_RGBA) return 0;
  if (!section || !keyword || !var) {
    OZV_ASSERT_MSG(false, "Null Section, Keyword, or Variable ptr passed to config_write");
    return -1;
  }
  char text[WRITE_TEXT_SIZE];
  text[0] = 0;
  switch (type) {
    case CONFIG_ITEM_TYPE_CALLBACK:
      if (arg.callback) arg.callback(const_cast<void*>(var), text, WRITE_TEXT_SIZE, 0);
      text[WRITE_TEXT_SIZE - 1] = 0;
      break;
    case CONFIG_ITEM_TYPE_STRING: {
      // Never read past the item's buffer, terminated or not.
      const char* value = static_cast<const char*>(var);
      const std::size_t length =
          arg.var_length > 0 ? strnlen(value, static_cast<std::size_t>(arg.var_length)) : std::strlen(value);
      return WriteProfileStringCFG(section, keyword, std::string(value, length).c_str(), file, fileType);
    }
    case CONFIG_ITEM_TYPE_INT8:
    case CONFIG_ITEM_TYPE_INT16:
    case CONFIG_ITEM_TYPE_INT32:
      return configuration_int_set_private(section, keyword, load_width(var, width_of(type, CONFIG_ITEM_TYPE_INT8)),
                                           file, fileType);
    case CONFIG_ITEM_TYPE_BOOL8:
    case CONFIG_ITEM_TYPE_BOOL16:
    case CONFIG_ITEM_TYPE_BOOL32:
      string_copy_n(text, load_width(var, width_of(type, CONFIG_ITEM_TYPE_BOOL8)) ? "True" : "False", sizeof text);
      break;
    case CONFIG_ITEM_TYPE_FLAG8:
    case CONFIG_ITEM_TYPE_FLAG16:
    case CONFIG_ITEM_TYPE_FLAG32: {
      const std::uint32_t bits = static_cast<std::uint32_t>(load_width(var, width_of(type, CONFIG_ITEM_TYPE_FLAG8)));
      string_copy_n(text, (bits & arg.mask) == arg.mask ? "True" : "False", sizeof text);
      break;
    }
    case CONFIG_ITEM_TYPE_HEX8:
    case CONFIG_ITEM_TYPE_HEX16:
    case CONFIG_ITEM_TYPE_HEX32:
      std::snprintf(text, sizeof text, "%x",
                    static_cast<unsigned>(load_width(var, width_of(type, CONFIG_ITEM_TYPE_HEX8))));
      break;
    case CONFIG_ITEM_TYPE_ENUM8:
    case CONFIG_ITEM_TYPE_ENUM16:
    case CONFIG_ITEM_TYPE_ENUM32:
      string_copy_n(text, enum_name_of(arg.enum_table, load_width(var, width_of(type, CONFIG_ITEM_TYPE_ENUM8))),
                    sizeof text);
      break;
    case CONFIG_ITEM_TYPE_FLOAT:
      return configuration_float_set_private(section, keyword, *static_cast<const float*>(var), file, fileType);
    case CONFIG_ITEM_TYPE_DOUBLE:
      return configuration_float_set_private(section, keyword, *static_cast<const double*>(var), file, fileType);
    case CONFIG_ITEM_TYPE_INT_ARRAY:
      return configuration_int_array_set_private(section, keyword, static_cast<const int*>(var),
                                                 arg.count > 0 ? arg.count : 0, file, fileType);
    case CONFIG_ITEM_TYPE_FLOAT_ARRAY:
      return configuration_float_array_set_private(section, keyword, static_cast<const double*>(var),
                                                   arg.count > 0 ? arg.count : 0, file, fileType);
    case CONFIG_ITEM_TYPE_NUMBER:
      binary_to_ascii(var, arg.number_type, text, sizeof text);
      break;
    case CONFIG_ITEM_TYPE_FORMAT:
      if (!arg.format_string || print_format(text, sizeof text, arg.format_string, *static_cast<const std::int32_t*>(var)) < 0)
        OZV_ASSERT_MSG(false, "0 <= sprintf (buf, var_type_data.format_string, *(UINT32 *)var)");
      break;
    case CONFIG_ITEM_TYPE_BLOB: {
      if (arg.var_length < 0 || 2 * static_cast<long long>(arg.var_length) >= WRITE_TEXT_SIZE) {
        OZV_ASSERT_MSG(false, "CONFIG_ITEM_TYPE_BLOB: BLOB is too large to write");
        return -1;
      }
      static const char kHex[] = "0123456789ABCDEF";
      const std::uint8_t* bytes = static_cast<const std::uint8_t*>(var);
      for (int i = 0; i < arg.var_length; ++i) {
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 0xF];
      }
      text[2 * arg.var_length] = 0;
      break;
    }
    case CONFIG_ITEM_TYPE_GUID:
      if (!Util_Get_Formatted_String_From_Guid(text, sizeof text, static_cast<const GUID*>(var))) return -1;
      break;
    case CONFIG_ITEM_TYPE_RGB:
    case CONFIG_ITEM_TYPE_RGBA: {
      const std::uint8_t* bgra = static_cast<const std::uint8_t*>(var);
      const int values[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
      const bool rgba = type == CONFIG_ITEM_TYPE_RGBA;
      if (configuration_int_array_set_private(section, keyword, values, rgba ? 4 : 3, file, fileType) != 0) {
        OZV_ASSERT_MSG(false, rgba ? "Error writing RGBA color" : "Error writing RGB color");
        return -1;
      }
      return 0;
    }
  }
  return WriteProfileStringCFG(section, keyword, text, file, fileType);
}

int config_item_read(const char* section, CONFIG_ITEM* item, void* structure, const char* file, int fileType) {
  if (!item) return -1;
  item->status = 0;
  const int result = config_read(section, item->keyword, item_address(item, structure), item->type,
                                 item->var_type_data, file, fileType);
  if (result != -1) item->status = 1;
  return result;
}

int config_table_read(const char* section, CONFIG_ITEM* items, void* structure, const char* file, int fileType) {
  if (!items || !configuration_section_exists_private(section, file, fileType)) return -1;
  for (CONFIG_ITEM* item = items; item->keyword; ++item) config_item_read(section, item, structure, file, fileType);
  return 0;
}

int config_table_write(const char* section, const CONFIG_ITEM* items, void* structure, const char* file,
                       int fileType) {
  if (!items) return -1;
  for (const CONFIG_ITEM* item = items; item->keyword; ++item)
    config_write(section, item->keyword, item_address(item, structure), item->type, item->var_type_data, file,
                 fileType);
  return 0;
}

std::int32_t config_enum_value_get(const CONFIG_ENUM* table, const char* text) {
  if (!table || !table[0].name) return 0;
  if (text)
    for (const CONFIG_ENUM* row = table; row->name; ++row)
      if (string_compare_ignore_case(row->name, text) == 0) return row->value;
  return table[0].value;
}

void config_item_lookup(const CONFIG_ENUM* table, int* value, char* text, int toValue, int textSize) {
  if (toValue) {
    if (value) *value = config_enum_value_get(table, text);
  } else if (textSize) {
    if (text && value && textSize > 0) string_copy_n(text, enum_name_of(table, *value), textSize);
  } else {
    OZV_ASSERT_MSG(false, "Invalid Parameters for requested config lookup");
  }
}

int config_bool_get(const char* section, const char* keyword, const char* file, int fileType) {
  char text[READ_TEXT_SIZE];
  text[0] = 0;
  if (section && keyword) configuration_string_get_private(section, keyword, text, sizeof text, file, fileType);
  return is_true_text(text) ? 1 : 0;
}
