// Build tool: compiles a scenery text into a scenery file.
//   bglc [--form plain|scrambled] <input.bgltxt> <output.bgl>
//   bglc --list <input list text> <output>   a bare display list
// A refused text stops the build with "<input>:<line>: <why>" and leaves
// no output behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/bglc/bglcompile.h"
#include "tools/bglc/bgllist.h"

int main(int argc, char** argv) {
  bglc::Form form = bglc::Form::AsWritten;
  bool list = false;
  int i = 1;
  if (argc > 1 && std::string(argv[1]) == "--list") {
    list = true;
    i = 2;
  } else if (argc > 2 && std::string(argv[1]) == "--form") {
    const std::string f = argv[2];
    if (f != "plain" && f != "scrambled") {
      std::cerr << "bglc: --form is plain or scrambled\n";
      return 2;
    }
    form = f == "plain" ? bglc::Form::Plain : bglc::Form::Scrambled;
    i = 3;
  }
  if (argc - i != 2) {
    std::cerr << "usage: bglc [--form plain|scrambled] <input.bgltxt> <output.bgl>\n"
                 "       bglc --list <input> <output>\n";
    return 2;
  }
  const std::string input = argv[i], output = argv[i + 1];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": cannot open\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const bglc::Result r = list ? bglc::AssembleList(text.str()) : bglc::Compile(text.str(), form);
  if (!r.error.empty()) {
    std::cerr << input << ":" << r.error.substr(5) << "\n";
    return 1;
  }
  // Written beside the target and renamed, so a stopped build leaves no
  // half file that looks up to date.
  const std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    if (!out.flush()) {
      std::cerr << output << ": cannot write\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::cerr << output << ": " << ec.message() << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
