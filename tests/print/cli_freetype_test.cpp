// The batch tool's own FreeType entry points (src/app/cli_print_freetype.cpp, built into
// this test as into bedrivo-cli) answer as FreeType does, for every font of the machine.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QDirIterator>
#include <QFile>
#include <dlfcn.h>

namespace {

using LookUp = FT_UInt (*)(FT_Face, FT_ULong);

QStringList fontFiles() {
  QStringList files;
  QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// Every code point of the Basic Multilingual Plane and a few beyond, in each character
// map of each face. Faces are opened and closed one after the other, so a face often
// gets the address of the one before: a stale table would show here.
TEST(CliFreetype, CodeTableAnswersAsFreetypeForEveryFontAndCharacterMap) {
  const auto freetype = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "FT_Get_Char_Index"));
  ASSERT_NE(freetype, nullptr);
  ASSERT_NE(freetype, &FT_Get_Char_Index) << "the test must reach the tool's own entry point";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const QStringList files = fontFiles();
  ASSERT_FALSE(files.isEmpty()) << "no fonts under /usr/share/fonts (scripts/setup installs fonts-dejavu-core)";
  int faces = 0, charmaps = 0;
  for (const QString& file : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(file).constData(), 0, &face) != 0) continue;
    ++faces;
    for (int m = 0; m < face->num_charmaps; ++m) {
      ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[m]), 0) << file.toStdString();
      ++charmaps;
      int mapped = 0;
      for (FT_ULong c = 0; c <= 0xFFFF; ++c) {
        const FT_UInt expected = freetype(face, c);
        mapped += expected != 0;
        ASSERT_EQ(FT_Get_Char_Index(face, c), expected) << file.toStdString() << " map " << m << " code " << c;
      }
      for (FT_ULong c : {0x10000UL, 0x1F600UL, 0x10FFFFUL, 0xFFFFFFFFUL}) {
        ASSERT_EQ(FT_Get_Char_Index(face, c), freetype(face, c)) << file.toStdString() << " code " << c;
      }
      if (face->charmap->encoding == FT_ENCODING_UNICODE) {
        EXPECT_GT(mapped, 0) << file.toStdString();
      }
    }
    ASSERT_EQ(FT_Done_Face(face), 0);
  }
  EXPECT_GT(faces, 0);
  EXPECT_GE(charmaps, faces);
  // No face, or a face without a character map: FreeType's answer, no table.
  EXPECT_EQ(FT_Get_Char_Index(nullptr, 'A'), 0u);
  FT_Done_FreeType(library);
}

}  // namespace
