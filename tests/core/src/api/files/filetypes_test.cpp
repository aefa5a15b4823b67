#include "core/src/api/files/filetypes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/report_capture.h"

TEST(FileTypes, BuiltinTableHasSeventyThreeEntriesInTypeOrder) {
  struct Case {
    int type;
    const char* ext;
  } cases[] = {{TYPE_FOLDER, ""}, {TYPE_ALL, ""},      {TYPE_NONE, ""},    {TYPE_BGL, ".BGL"}, {7, ".0"},
               {22, ".Qz6"},      {TYPE_BMP, ".BMP"},  {TYPE_CONFIG, ".CFG"}, {TYPE_FLIGHT, ".FLT"},
               {TYPE_TXT, ".TXT"}, {TYPE_FX, ".FX"},   {TYPE_XML, ".XML"}, {TYPE_CAB, ".CAB"},
               {62, ".ANIM"},      {TYPE_QzSAVE, ".QzSAVE"}, {TYPE_SPB, ".SPB"}, {72, ".TTC"}, {5000, ""}, {-3, ""}};
  for (const Case& c : cases) EXPECT_STREQ(get_file_extension(c.type), c.ext) << c.type;
}

TEST(FileTypes, ExtensionsAreFoundUpperCasedAndRegisteredFromSeventyThree) {
  file_types_free();
  int type = -5;
  char bgl[] = ".bgl";
  EXPECT_EQ(file_type_register_extension(bgl, &type), 0);
  EXPECT_EQ(type, TYPE_BGL);
  EXPECT_STREQ(bgl, ".BGL");

  char empty[] = "";
  EXPECT_EQ(file_type_from_extension(empty, &type), 0);
  EXPECT_EQ(type, TYPE_NONE);

  char abc[] = ".abc";
  EXPECT_EQ(file_type_from_extension(abc, &type), -1);
  EXPECT_EQ(file_type_register_extension(abc, &type), 0);
  EXPECT_EQ(type, 73);
  char abc2[] = ".ABC";
  EXPECT_EQ(file_type_register_extension(abc2, &type), 0);
  EXPECT_EQ(type, 73);
  char def[] = ".def";
  EXPECT_EQ(file_type_register_extension(def, &type), 0);
  EXPECT_EQ(type, 74);
  EXPECT_STREQ(get_file_extension(74), ".DEF");
  // Exact compare: ".Qz6" is spelt with a lower-case letter, so the
  // upper-cased text of a file's extension registers a type of its own.
  char qz6[] = ".qz6";
  EXPECT_EQ(file_type_register_extension(qz6, &type), 0);
  EXPECT_EQ(type, 75);

  file_types_free();
  EXPECT_STREQ(get_file_extension(73), "");
  EXPECT_EQ(file_type_from_extension(abc2, &type), -1);
}

TEST(FileTypes, FindCopiesTheExtensionOrReportsWhenItDoesNotFit) {
  char buf[8];
  EXPECT_EQ(find_file_extension(TYPE_XML, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, ".XML");
  ozv_test::ReportCapture reports;
  char small[4];
  find_file_extension(TYPE_XML, small, sizeof small);
  EXPECT_TRUE(reports.contains("StringCchCopyA(ext, uNumChars, get_file_extension(filetype))"));
}
