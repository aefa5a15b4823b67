#include "core/src/g2d/materialmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/text/languagestrings.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/texturemanager.h"
#include "tests/core/src/g2d/texture_fixture.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::FakeTextureFile;
using ozv_test::FakeTextureFrontEnd;
using ozv_test::ReportCapture;
using ozv_test::TestTexture;

std::string Hash(DWORD id, const std::string& name) {
  char out[MATERIAL_HASH_NAME_SIZE];
  CreateHashName(id, name.c_str(), out, sizeof out);
  return out;
}

TEST(MaterialHashName, PathIdDigitsLeastSignificantFirst) {
  struct Case {
    DWORD id;
    const char* name;
    const char* hash;
  };
  const Case cases[] = {{0x1A, "grass.bmp", "A1:grass.bmp"},
                        {0, "grass.bmp", ":grass.bmp"},
                        {0xCAFE, "x", "EFAC:x"},
                        {0xFADE, "decal_nnumber.bmp", "EDAF:decal_nnumber.bmp"},
                        {0xFFFFFFFF, "", "FFFFFFFF:"}};
  for (const Case& c : cases) EXPECT_EQ(Hash(c.id, c.name), c.hash);
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "uNameLen < uBufferLen - uBufferUsed"}});
  const std::string cut = Hash(0x1A, std::string(300, 'n'));
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut.substr(0, 3), "A1:");
}

class MaterialManagerTest : public ozv_test::TextureManagerFixture {
 protected:
  CMaterialManager& M() { return *g_pMaterialManager; }
};

TEST_F(MaterialManagerTest, LookupTriesEachPathThenTheProducersThenCreates) {
  FakeTextureFrontEnd::files["wall.bmp"] = FakeTextureFile{};
  const DWORD second[2] = {7, 0};
  CAssociation* made = nullptr;
  // Created under the first id (0), loaded at once.
  ASSERT_EQ(M().GetMaterial(&second[1], 1, "wall.bmp", TEXTURE_LOAD_SYNCHRONOUS, 0, &made), 0);
  EXPECT_EQ(std::string(made->m_pszHashName), ":wall.bmp");
  EXPECT_EQ(made->GetRefCount(), 2u);
  // Found again through the second path id.
  CAssociation* found = nullptr;
  {
    ReportCapture capture;  // id 7 is no texture folder
    ASSERT_EQ(M().GetMaterial(second, 2, "wall.bmp", 0, 0, &found), 0);
  }
  EXPECT_EQ(found, made);
  found->Release();
  made->Release();
  // The producer entry answers any path id.
  CAssociation* decal = nullptr;
  ASSERT_EQ(M().GetMaterial(&second[1], 1, "decal_nnumber.bmp", 0, 0, &decal), 0);
  EXPECT_EQ(std::string(decal->m_pszHashName), "EDAF:decal_nnumber.bmp");
  decal->Release();

  // A failed load answers -1; the entry stays, held by the table alone.
  CAssociation* missing = nullptr;
  {
    ReportCapture capture;
    EXPECT_EQ(M().GetMaterial(&second[1], 1, "gone.bmp", TEXTURE_LOAD_SYNCHRONOUS, 0, &missing), -1);
  }
  EXPECT_EQ(missing, nullptr);
  CAssociation* left = nullptr;
  ASSERT_EQ(M().FindEntry(":gone.bmp", &left), 0);
  EXPECT_EQ(left->GetRefCount(), 2u);  // the table's and this look-up's
  left->Release();
}

TEST_F(MaterialManagerTest, CreatedMaterialsAreTheirCallersAndNamedByTheManager) {
  IMAGE_EX image;
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{8, 8};
  CAssociation* first = nullptr;
  CAssociation* second = nullptr;
  ASSERT_EQ(M().CreateMaterial(nullptr, &image, 0, 0, &first), 0);
  ASSERT_EQ(M().CreateMaterial(nullptr, &image, 0, 0, &second), 0);
  const std::string a = first->m_pszHashName, b = second->m_pszHashName;
  ASSERT_EQ(a.substr(0, 11), "EFAC:$TEMP:");
  EXPECT_EQ(std::stoi(b.substr(11)), std::stoi(a.substr(11)) + 1);
  EXPECT_EQ(first->GetRefCount(), 1u);
  CMaterial* m = first->GetMaterial();
  CTexture* t = m->GetTexture();
  EXPECT_EQ(std::string(t->GetName()), a.substr(5));
  t->Release();
  m->Release();

  CAssociation* named = nullptr;
  ASSERT_EQ(M().CreateMaterial("panel", &image, 0, 0, &named), 0);
  CAssociation* again = nullptr;
  EXPECT_EQ(M().CreateMaterial("panel", &image, 0, 0, &again), -1);
  ASSERT_EQ(M().CreateMaterial("panel", &image, 0, MATERIAL_CREATE_REPLACE, &again), 0);
  EXPECT_EQ(again, named);
  again->Release();
  const int before = M().EntryCount();
  named->Release();
  first->Release();
  second->Release();
  EXPECT_EQ(M().EntryCount(), before - 3);
}

TEST_F(MaterialManagerTest, RegistrationTextureIsProducedOnceFromSettingsOrTheDrawnContainer) {
  CAssociation* decal = nullptr;
  const DWORD id = 0;
  ASSERT_EQ(M().GetMaterial(&id, 1, "decal_nnumber.bmp", 0, 0, &decal), 0);
  CMaterial* material = decal->GetMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_STREQ(material->m_pszName, "N42MS**FFFFFFFF");
  CTexture* texture = material->GetTexture();
  ASSERT_NE(texture, nullptr);
  IMAGE_EX described;
  texture->Lock(&described, 0);
  EXPECT_EQ(described.img.dim.x, 512);
  EXPECT_EQ(described.img.dim.y, 128);
  EXPECT_EQ(texture->m_uMinLoadedMip, 0u);
  texture->Unlock(0);
  texture->Release();
  CMaterial* again = decal->GetMaterial();
  EXPECT_EQ(again, material);
  again->Release();
  material->Release();

  // A drawn container's values come first.
  TScopedServices<ContainersServices> containers(g_ContainersServices);
  containers->DrawnAircraftInfoQuery = [](int which, void* buffer, int size) {
    if (which == 14) {
      std::snprintf(static_cast<char*>(buffer), static_cast<size_t>(size), "D-EZVO");
      return true;
    }
    if (which == 15) {
      *static_cast<std::int32_t*>(buffer) = 0x00FF00FF;
      return true;
    }
    return false;
  };
  material = decal->GetMaterial();
  EXPECT_STREQ(material->m_pszName, "D-EZVO**00FF00FF");
  material->Release();
  decal->Release();
}

TEST(NNumberSettings, ValuesAreBoundedUnquotedAndLookedUp) {
  struct Case {
    const char* settings;
    const char* nnumber;
    const char* font;
    std::int32_t colour;
    const char* report;
  };
  language_strings_free();
  const char lang[] = "Z z\nREG the lang reg\n";
  language_strings().ParseStringTableText(lang, sizeof lang - 1);
  const Case cases[] = {
      {"", "N42MS", "", -1, nullptr},
      {"[NNUMBER]\nNNUMBER=G-OZV\nFONT=Arial\nCOLOR=255\n", "G-OZV", "Arial", 255, nullptr},
      {"[NNUMBER]\nNNUMBER=A\"\"B\n", "A\"B", "", -1, nullptr},
      {"[NNUMBER]\nNNUMBER=@REG\n", "the lang reg", "", -1, nullptr},
      {"[NNUMBER]\nCOLOR=red\n", "N42MS", "", -1, "COLOR 'red' is not a colour"},
      {"[NNUMBER]\nCOLOR=99999999999\n", "N42MS", "", -1, "is not a colour"},
      {"[NNUMBER]\nFONT=0123456789012345678901234567890123456789xyz\n", "N42MS",
       "012345678901234567890123456789012345678", -1, "[NNUMBER] FONT is longer than 39 characters"},
  };
  for (const Case& c : cases) {
    ozv_test::ScopedSettingsFile settings(c.settings);
    ReportCapture capture;
    auto* producer = new CNNumberProducer;
    EXPECT_STREQ(producer->m_szNNumber, c.nnumber) << c.settings;
    EXPECT_STREQ(producer->m_szFont, c.font) << c.settings;
    EXPECT_EQ(producer->m_iColor, c.colour) << c.settings;
    if (c.report) {
      EXPECT_TRUE(capture.contains(c.report)) << c.settings;
    } else {
      EXPECT_EQ(capture.assertions(), 0) << c.settings;
    }
    producer->Release();
  }
  language_strings_free();
}

TEST_F(MaterialManagerTest, UnusedEntriesAgeOutOnlyOverBudgetAndExemptOnesNever) {
  FakeTextureFrontEnd::files["a.bmp"] = FakeTextureFile{};
  FakeTextureFrontEnd::files["b.bmp"] = FakeTextureFile{};
  const DWORD id = 0;
  CAssociation* a = nullptr;
  CAssociation* b = nullptr;
  ASSERT_EQ(M().GetMaterial(&id, 1, "a.bmp", TEXTURE_LOAD_SYNCHRONOUS, 0, &a), 0);
  ASSERT_EQ(M().GetMaterial(&id, 1, "b.bmp", TEXTURE_LOAD_SYNCHRONOUS, 0, &b), 0);
  b->m_uAge = TEXTURE_AGE_EXEMPT;
  a->Release();
  b->Release();
  const int before = M().EntryCount();
  // Within the budget (128 MiB by default) nothing goes, however long.
  for (int i = 0; i < 100; ++i) M().AgeAll(1000);
  EXPECT_EQ(M().EntryCount(), before);
  // Over it, the first pass past 10 s of no use frees.
  constexpr DWORD kOver = 0x8000001;
  g_uTextureAlloc += kOver;
  CAssociation* fresh = nullptr;
  ASSERT_EQ(M().FindEntry(":a.bmp", &fresh), 0);
  M().AgeAll(16);  // held: its age starts again
  fresh->Release();
  for (int i = 0; i < 10; ++i) M().AgeAll(1000);
  EXPECT_EQ(M().EntryCount(), before);
  M().AgeAll(1);
  EXPECT_EQ(M().EntryCount(), before - 1);
  g_uTextureAlloc -= kOver;
  // Flushing spares the exempt entry too.
  M().FlushUnused();
  CAssociation* still = nullptr;
  ASSERT_EQ(M().FindEntry(":b.bmp", &still), 0);
  still->Release();
}

class StageRecorder : public ozv_test::NullG2D {
 public:
  void SetState(std::uint32_t kind, std::uintptr_t arg) override { set.emplace_back(kind, arg); }
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> set;
};

TEST_F(MaterialManagerTest, UseMaterialTakesValidHintsAndRewritesStaleOnes) {
  FakeTextureFrontEnd::files["a.bmp"] = FakeTextureFile{};
  FakeTextureFrontEnd::files["b.bmp"] = FakeTextureFile{};
  StageRecorder device;
  std::uint32_t hint = 0;
  ASSERT_EQ(M().UseMaterial(nullptr, 0, "a.bmp", G2DSTATE_TEXTURE0, &device, &hint, 1), 0);
  ASSERT_NE(hint, 0u);
  ASSERT_EQ(device.set.size(), 1u);
  const std::uintptr_t bound = device.set[0].second;
  // A valid hint is used as it is: the name is not looked at.
  ASSERT_EQ(M().UseMaterial(nullptr, 0, "b.bmp", G2DSTATE_TEXTURE0 + 3, &device, &hint, 1), 0);
  EXPECT_EQ(device.set[1], std::make_pair(std::uint32_t{G2DSTATE_TEXTURE0 + 3}, bound));
  // A stale hint falls back to the name and is rewritten.
  const std::uint32_t stale = hint ^ (1u << 16);
  hint = stale;
  ASSERT_EQ(M().UseMaterial(nullptr, 0, "b.bmp", G2DSTATE_TEXTURE0, &device, &hint, 1), 0);
  EXPECT_NE(hint, stale);
  EXPECT_NE(device.set[2].second, bound);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "G2DSTATE_TEXTURE7"}});
    EXPECT_EQ(M().UseMaterial(nullptr, 0, "a.bmp", 78, &device, &hint, 1), -1);
  }
  EXPECT_EQ(device.set.size(), 3u);
}

TEST_F(MaterialManagerTest, TexturesAreHandedOutReadyAndFailedOnesAreReplaced) {
  FakeTextureFrontEnd::files["a.bmp"] = FakeTextureFile{};
  const DWORD id = 0;
  CAssociation* a = nullptr;
  ASSERT_EQ(M().GetMaterial(&id, 1, "a.bmp", TEXTURE_LOAD_SYNCHRONOUS, 0, &a), 0);
  CMaterial* m = a->GetMaterial();
  auto* texture = static_cast<TestTexture*>(m->m_pTexture);
  EXPECT_EQ(g2d_texture_get_ctexture(a), nullptr);  // no device copy yet
  texture->PretendOnDevice(1);
  CTexture* got = g2d_texture_get_ctexture(a);
  EXPECT_EQ(got, texture);
  got->Release();
  texture->m_dwStatus |= TEXTURE_STATUS_LOAD_FAILED;
  EXPECT_EQ(g2d_texture_get_ctexture(a), nullptr);  // replaced by a fresh load, not on a device
  EXPECT_NE(m->m_pTexture, texture);
  EXPECT_TRUE(m->m_pTexture->IsValid());
  m->Release();
  a->Release();
}

TEST(MaterialManagerTeardown, EntriesStillHeldAreReported) {
  ozv_test::ScopedSettingsFile settings;
  auto* manager = new CMaterialManager;
  auto* producer = new CNNumberProducer;
  CAssociation* held = nullptr;
  ASSERT_EQ(manager->RegisterProducer("decal_nnumber.bmp", producer, &held), 0);
  producer->Release();
  {
    ExpectReports expect({{DEBUGR_LEVEL_ERROR, "*** Material 'EDAF:decal_nnumber.bmp' (usage=1) not freed ***"}});
    delete manager;
  }
  held->Release();  // outlives the table without touching it
}

}  // namespace
