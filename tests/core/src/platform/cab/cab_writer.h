// Test-side writer of stored (uncompressed) cabinets, with switches to make
// the damaged and unsupported kinds the reader must refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozv_test {

struct CabEntry {
  std::string name;
  std::string data;
  std::uint16_t attribs = 0x20;
  std::uint16_t date = (44 << 9) | (3 << 5) | 15;  // 2024-03-15
  std::uint16_t time = (13 << 11) | (30 << 5) | 10;  // 13:30:20
};

struct CabLayout {
  std::uint16_t flags = 0;
  bool reserve = false;  // writes the reserve sizes (flag 4 is added)
  std::uint16_t cbCFHeader = 0;
  std::uint8_t cbCFFolder = 0;
  std::uint8_t cbCFData = 0;
  bool oneFolder = false;  // every file in folder 0, not a folder each
  bool reverseFolders = false;  // folders listed with falling data offsets
};

class CabWriter {
 public:
  static std::string build(const std::vector<CabEntry>& entries, const CabLayout& layout = {}) {
    const std::size_t files = entries.size();
    const std::size_t folders = layout.oneFolder ? (files ? 1 : 0) : files;
    std::uint16_t flags = layout.flags;
    if (layout.reserve) flags = static_cast<std::uint16_t>(flags | 4);

    std::size_t headerSize = 36 + (layout.reserve ? 4 + layout.cbCFHeader : 0);
    std::size_t folderOffset = headerSize;
    std::size_t folderSize = 8 + layout.cbCFFolder;
    std::size_t filesOffset = folderOffset + folders * folderSize;
    std::size_t dataOffset = filesOffset;
    for (const CabEntry& e : entries) dataOffset += 16 + e.name.size() + 1;

    // Data blocks of each folder (32 KiB at most each).
    std::vector<std::string> folderData(folders);
    std::vector<std::uint32_t> folderStart(folders, 0);
    std::vector<std::uint16_t> folderBlocks(folders, 0);
    std::vector<std::uint32_t> offsetInFolder(files, 0);
    for (std::size_t i = 0; i < files; ++i) {
      std::size_t f = layout.oneFolder ? 0 : i;
      offsetInFolder[i] = static_cast<std::uint32_t>(folderData[f].size());
      folderData[f] += entries[i].data;
    }
    std::string data;
    std::vector<std::size_t> order(folders);
    for (std::size_t f = 0; f < folders; ++f) order[f] = layout.reverseFolders ? folders - 1 - f : f;
    for (std::size_t f : order) {
      folderStart[f] = static_cast<std::uint32_t>(dataOffset + data.size());
      const std::string& d = folderData[f];
      std::size_t at = 0;
      do {
        std::size_t n = d.size() - at < 32768 ? d.size() - at : 32768;
        put32(data, 0);  // no checksum
        put16(data, static_cast<std::uint16_t>(n));
        put16(data, static_cast<std::uint16_t>(n));
        data.append(layout.cbCFData, '\0');
        data.append(d, at, n);
        at += n;
        ++folderBlocks[f];
      } while (at < d.size());
    }

    std::string out;
    out += "MSCF";
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(dataOffset + data.size()));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(filesOffset));
    put32(out, 0);
    out += '\x03';
    out += '\x01';
    put16(out, static_cast<std::uint16_t>(folders));
    put16(out, static_cast<std::uint16_t>(files));
    put16(out, flags);
    put16(out, 0x1234);
    put16(out, 0);
    if (layout.reserve) {
      put16(out, layout.cbCFHeader);
      out += static_cast<char>(layout.cbCFFolder);
      out += static_cast<char>(layout.cbCFData);
      out.append(layout.cbCFHeader, '\x5A');
    }
    for (std::size_t f = 0; f < folders; ++f) {
      put32(out, folderStart[f]);
      put16(out, folderBlocks[f]);
      put16(out, 0);  // stored
      out.append(layout.cbCFFolder, '\0');
    }
    for (std::size_t i = 0; i < files; ++i) {
      const CabEntry& e = entries[i];
      put32(out, static_cast<std::uint32_t>(e.data.size()));
      put32(out, offsetInFolder[i]);
      put16(out, static_cast<std::uint16_t>(layout.oneFolder ? 0 : i));
      put16(out, e.date);
      put16(out, e.time);
      put16(out, e.attribs);
      out += e.name;
      out += '\0';
    }
    out += data;
    return out;
  }

  static void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
  }
  static void set16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
  }
  static void set32(std::string& s, std::size_t at, std::uint32_t v) {
    set16(s, at, static_cast<std::uint16_t>(v & 0xFFFF));
    set16(s, at + 2, static_cast<std::uint16_t>(v >> 16));
  }
};

}  // namespace ozv_test
